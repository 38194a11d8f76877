#!/usr/bin/env python3
"""Road step 5: quitting and coming back. With a track analysed on deck 1, the preferences
windows are opened from the keyboard and looked at; Quit from the Quendal menu, confirmed,
ends the program cleanly, keeping the preferences and the analysed values; the next start shows the
same library at once, without importing it again."""
from road import Road, check, eventually, open_rack, source_constant, start_set_up, tracks_in_database, wait_for

IMPORT_LINE = "Dropped Tracks"  # the import rebuilds the library's tables

with Road("road5_quit") as road:
    rack = start_set_up(road)
    check(IMPORT_LINE in road.console_text(), "the first start did not import the iTunes library")
    first_row = rack.grid_row(0)
    rack.load_by_key(1, 0)
    analysed = tracks_in_database(road)[road.tracks[0].name]
    check(analysed["BPM"] > 0, "deck 1's track was not analysed")

    # Each preferences window comes up in front of the rack and goes with Escape.
    # Each window's size is its layout's (the General window's pane area below its toolbar).
    general = (source_constant("prefswindows/general/MacGeneralPreferencesWindow.h", "kWidth"),
               source_constant("prefswindows/general/MacGeneralPreferencesWindow.h", "kHeight") +
               source_constant("prefswindows/general/MacGeneralPreferencesWindow.h", "kToolbarHeight"))
    output = (source_constant("prefswindows/output/OutputPreferencesWindow.h", "kWidth"),
              source_constant("prefswindows/output/OutputPreferencesWindow.h", "kHeight"))
    for keys, title, size in (("ctrl+comma", "^General Preferences", general),
                              ("ctrl+shift+comma", "^Output Preferences$", output)):
        road.key(keys)
        window = road.wait_window(title, timeout=30)
        road.screenshot(title.strip("^$").replace(" ", "-").lower())
        shown = road.window_geometry(window)[2:]
        check(shown == size, f"{title.strip('^$')}: {shown[0]} x {shown[1]}, its layout's {size[0]} x {size[1]}")
        road.focus(window)
        road.key("Escape")
        wait_for(f"{title} to close", lambda: not road.windows(title), timeout=30)
        road.focus(rack.window)

    # The grid as it will show again: the analysed tempo in its row, nothing selected
    # (Edit > Select None).
    road.click(*first_row)
    road.key("ctrl+shift+a")
    road.park_pointer()
    wait_for("no row selected", lambda: road.grab().rgb(first_row[0], first_row[1] - 4) == (0, 0, 0), timeout=30)
    library_shown = road.grab()

    # Quendal > Quit, by the mouse; the question "Are you sure" answered with Return (Quit).
    shown = road.shown_windows()
    road.click(rack.left + 30, rack.top + 10)
    menu = road.wait_new_window(shown, timeout=30)
    road.screenshot("quendal-menu", road.wait_still(menu))
    road.click(rack.left + 50, rack.top + 97)
    question = road.wait_new_window(shown | {menu}, timeout=30)
    road.screenshot("quit-question")
    road.focus(question)
    road.key("Return")
    check(road.wait_ended() == 0, f"the program ended with status {road.program.returncode}")
    stored = road.preferences()
    check(stored.get("OutputMode") == "1" and stored.get("PrefsCompletedSetupAssistant") == "true",
          "the preferences lost the set-up")
    check(stored.get("PrefsDisplayPreviousRackWidth") == str(rack.width), "the rack's size was not kept")
    kept = tracks_in_database(road)[road.tracks[0].name]
    check(all(kept[k] == analysed[k] for k in ("BPM", "StartPoint", "AutoGain")),
          f"the analysed values changed at quit: {analysed} -> {kept}")

    # The next start: the library as it was, with the analysed tempo in the grid, no import.
    seen = len(road.console_text())
    rack = open_rack(road)
    check(IMPORT_LINE not in road.console_text()[seen:], "the second start imported the library again")
    road.park_pointer()
    grid = rack.rectangle("RackLibraryDataGrid")
    # The grid fills in once the library is read: it may show its rows a moment after the rack.
    differing = []

    def same_library():
        differing[:] = road.grab().differing(library_shown, *grid)
        return not differing
    eventually(same_library, lambda: f"the library shows differently after the second start, from "
                                     f"{differing[:1]} to {differing[-1:]}")
    road.screenshot("second-start")
