#!/usr/bin/env python3
"""Road step 2b: a library as today's iTunes writes it. The music folder's iTunes folder holds
only "iTunes Library.xml" (the name since iTunes 10), whose whole library is named "####!####"
(iTunes 12.2 to 12.5) and holds, beside the road's files, an Internet stream and a song kept in
the cloud. The program finds the file at start (no "could not be found" box), lists every track,
and a deck asked by key to load the stream refuses it with a box and stays empty; a file track
still loads after. The stream dragged onto the deck that holds the file cued is refused with the
box too, and the deck goes on showing the same track, time, tempo and lights while the box is up
and after it; so does the deck paused, its play light flashing, when the stream is asked for by key."""
import os
import plistlib
import time
import urllib.parse

from road import (ITUNES_LIBRARY, LOAD_TIMEOUT, SET_UP, Road, check, eventually, open_rack, wait_for)

ROW_HEIGHT, HEADER_HEIGHT = 17, 16
STREAM, CLOUD = "Radio Uno", "Lecture 2 Slides"

with Road("road2_itunes_shapes") as road:
    road.make_home(preferences=SET_UP)
    os.remove(os.path.join(road.home, ITUNES_LIBRARY))
    entries = {}
    for track in road.tracks:
        entries[str(100 + track.number)] = {
            "Track ID": 100 + track.number, "Name": track.name, "Artist": track.artist,
            "Kind": "MPEG audio file", "Total Time": int(track.seconds * 1000),
            "Persistent ID": f"00000000000000{track.number:02X}", "Track Type": "File",
            "Location": "file://" + urllib.parse.quote(track.path)}
    entries["301"] = {"Track ID": 301, "Name": STREAM, "Kind": "Internet audio stream", "Track Type": "URL",
                      "Location": "http://radio.example/stream"}
    entries["302"] = {"Track ID": 302, "Name": CLOUD, "Kind": "Apple Music AAC audio file",
                      "Total Time": 200000, "Track Type": "Remote", "Apple Music": True}
    every = [{"Track ID": int(key)} for key in entries]
    library = {"Major Version": 1, "Minor Version": 1, "Application Version": "12.4.3.1",
               "Library Persistent ID": "0123456789ABCDEF", "Tracks": entries,
               "Playlists": [{"Name": "####!####", "Master": True, "Playlist ID": 900, "Visible": False,
                              "All Items": True, "Playlist Items": every},
                             {"Name": "Rentals", "Playlist ID": 901, "Distinguished Kind": 27,
                              "All Items": True}]}
    with open(os.path.join(road.home, "Music/iTunes/iTunes Library.xml"), "wb") as out:
        plistlib.dump(library, out, sort_keys=False)

    rack = open_rack(road)
    check("could not be found" not in road.console_text(), "the library was not found under its new name")
    grid_left, grid_top, _, grid_height = rack.rectangle("RackLibraryDataGrid")

    def grid_rows():
        screen = road.grab()
        count = 0
        for n in range((grid_height - HEADER_HEIGHT) // ROW_HEIGHT):
            top = grid_top + HEADER_HEIGHT + n * ROW_HEIGHT
            picture = {screen.rgb(x, y) for y in range(top + 2, top + ROW_HEIGHT - 2)
                       for x in range(grid_left + 40, grid_left + 200)}
            count += len(picture) > 2
        return count
    road.park_pointer()
    eventually(lambda: grid_rows() == len(entries),
               lambda: f"the grid shows {grid_rows()} rows, not the library's {len(entries)} tracks")
    road.screenshot("library")

    search_left, search_top, search_width, search_height = rack.rectangle("LibrarySearchField")

    def search_alone(text, failure):
        """Types `text` into the emptied search field and waits for the grid to show one row."""
        road.click(search_left + search_width // 2, search_top + search_height // 2)
        road.key("ctrl+a", "BackSpace")
        road.type(text)
        road.park_pointer()
        eventually(lambda: grid_rows() == 1, failure)
        time.sleep(1.5)  # the search's timer may query once more, dropping a selection made before

    # The stream, found by a search, asked for by the keyboard: a box, and the deck stays empty.
    search_alone("Radio", "the search did not leave the stream alone")
    shown = road.shown_windows()
    road.click(*rack.grid_row(0))
    road.key("ctrl+1")
    box = road.wait_new_window(shown, timeout=60)
    road.screenshot("stream-refused")
    check(rack.light(1, "cue") is None, "deck 1 took the stream")
    road.key("Return")
    wait_for("the box to close", lambda: box not in road.shown_windows(), timeout=30)

    # A file still loads.
    search_alone("Alpha", "the search did not find the file")
    road.click(*rack.grid_row(0))
    road.key("ctrl+1")
    rack.wait_loaded(1, LOAD_TIMEOUT)
    road.screenshot("file-loaded")

    # The stream dragged onto deck 1, which holds the file cued: refused, the deck untouched.
    search_alone("Radio", "the search did not leave the stream alone")
    deck_left, deck_top, _, _ = rack.rectangle("CDPlayer", 1)
    title_line = rack.rectangle("CDCurrentTrackText", 1)
    # The display's track number, time, tempo and BPM, from the deck's top-left corner.
    readouts = (deck_left + 125, deck_top + 25, 275, 50)

    def deck_as_before(screen, before):
        """The deck cued, its time lit, its display and title line as they were."""
        return (rack.light(1, "cue", screen) == "red" and rack.light(1, "play", screen) is None and
                rack.shows_times(1, screen) and not screen.changed(before, *readouts) and
                not screen.changed(before, *title_line))
    before = road.screenshot("file-cued")
    shown = road.shown_windows()
    # Small steps: the first move must stay on the row (the grid's top row lies 8 pixels below
    # its header), or the grid reads the move as one over its header and starts no drag.
    road.drag(rack.grid_row(0), (deck_left + 200, deck_top + 45), steps=40)
    box = road.wait_new_window(shown, timeout=60)
    road.park_pointer()
    time.sleep(1.5)  # the box has taken the focus and the deck has repainted
    during = road.screenshot("stream-drop-refused")
    check(deck_as_before(during, before), "deck 1 did not show its track while the box was up")
    road.key("Return")
    wait_for("the box to close", lambda: box not in road.shown_windows(), timeout=30)
    time.sleep(1.5)
    after = road.screenshot("stream-drop-after")
    check(deck_as_before(after, before), "deck 1 lost its track to the refused stream")

    # Deck 1 paused, the stream asked for by key: while the box is up the deck shows its track
    # and its play light goes on flashing, as a paused deck's does.
    rack.click_button(1, "play")
    rack.wait_light(1, "play", "green")
    rack.click_button(1, "play")
    road.park_pointer()
    time.sleep(1)
    paused = road.screenshot("file-paused")
    shown = road.shown_windows()
    road.click(*rack.grid_row(0))
    road.key("ctrl+1")
    box = road.wait_new_window(shown, timeout=60)
    road.park_pointer()
    time.sleep(1)
    flashes = set()
    for _ in range(12):  # three seconds: the light changes every whole second
        screen = road.grab()
        flashes.add(rack.light(1, "play", screen))
        check(rack.shows_times(1, screen) and not screen.changed(paused, *title_line),
              "deck 1 did not show its track while the box was up")
        time.sleep(0.25)
    road.screenshot("stream-key-refused-paused")
    check(flashes == {"green", None}, f"deck 1's play light did not flash while the box was up: {flashes}")
    road.key("Return")
    wait_for("the box to close", lambda: box not in road.shown_windows(), timeout=30)
