#!/usr/bin/env python3
"""Road step 3: loading. The first track goes onto deck 1 by the keyboard (its row selected,
then Ctrl+1: "Load Selected Tracks Into" deck 1), the second onto deck 2 by a drag of its
row with the mouse. Each deck shows its title, time and tempo; the analysed tempo is the
generated one within 0.5 %, and the start point skips the leading silence."""
from road import LOAD_TIMEOUT, Road, check, start_set_up, tracks_in_database, wait_for

with Road("road3_load") as road:
    rack = start_set_up(road)
    first, second = road.tracks[0], road.tracks[1]
    row = rack.grid_row  # sorted by name: the tracks in order
    empty = road.screenshot("empty-decks")

    def shows_loaded(deck, since):
        """The deck is cued (its cue light red), its time readouts lit and its display and
        title line have changed."""
        now = road.grab()
        return (rack.light(deck, "cue") == "red" and rack.shows_times(deck, now) and
                now.changed(since, *rack.rectangle("CDCurrentTrackText", deck)) > 200 and
                now.changed(since, *rack.rectangle("CDPlayer", deck)) > 500)

    road.click(*row(0))
    road.key("ctrl+1")
    wait_for("deck 1 to show its track", lambda: shows_loaded(1, empty), timeout=LOAD_TIMEOUT)
    # Dragged onto the deck's own face (its display), not onto the controls lying over it.
    deck_left, deck_top, _, _ = rack.rectangle("CDPlayer", 2)
    road.drag(row(1), (deck_left + 200, deck_top + 45))
    wait_for("deck 2 to show its track", lambda: shows_loaded(2, empty), timeout=LOAD_TIMEOUT)
    road.screenshot("loaded")

    stored = tracks_in_database(road)
    for track in (first, second):
        row_values = stored.get(track.name)
        check(row_values is not None, f"{track.name} is not in the song database: {list(stored)}")
        bpm = row_values["BPM"] / 1000  # stored in thousandths
        check(abs(bpm / track.bpm - 1) <= 0.005, f"{track.name}: analysed {bpm} BPM, generated {track.bpm}")
        start = row_values["StartPoint"] / 1000  # stored in milliseconds
        check(track.silence - 0.05 <= start <= track.silence + 0.1,
              f"{track.name}: start point {start} s, leading silence {track.silence} s")
