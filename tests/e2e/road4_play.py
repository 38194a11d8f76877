#!/usr/bin/env python3
"""Road step 4: playing, heard on the sound card. Output mode 1 puts the master on the
card's left channel and the cue on its right. Deck 1 holds a 440 Hz tone with a 55 Hz bass
after a second of silence, deck 2 a 660 Hz tone; the keyboard controller plays them:

- Space plays deck 1: the master sounds its tone at once (the start point skips the silence);
- H sends deck 1 to the cue channel and back;
- Shift+Up puts the tempo at its end, +10 %: with pitch lock on (the default) the tone keeps
  its pitch, with it off (L) the tone rises by 10 %;
- Shift+F turns the bass to its end: the 55 Hz tone goes;
- with both decks playing, Shift+Z and Shift+X move the crossfader to deck 1's side and to
  deck 2's."""
import time

from road import RATE, Road, check, level, power_at, start_set_up, strongest, sweep, wait_for

# How long a change takes to reach the card: the program's buffer and the pipe's.
SETTLE = 0.6
WINDOW = 8192  # frames analysed at a time: 0.19 s, 5.4 Hz between a Goertzel's bins

with Road("road4_play") as road:
    rack = start_set_up(road)
    card = road.recording
    grid_left, grid_top, _, _ = rack.rectangle("RackLibraryDataGrid")
    row = lambda n: (grid_left + 60, grid_top + 16 + 17 * n + 8)
    for deck in (1, 2):
        road.click(*row(deck - 1))
        road.key(f"ctrl+{deck}")
        # Cued (its cue light red) once the track is loaded and analysed.
        rack.wait_light(deck, "cue", "red")

    def listen(channel=0, seconds=None):
        """The card's next `WINDOW` frames (or `seconds`) of a channel, after changes settle."""
        time.sleep(SETTLE)
        start = card.frames()
        count = int(seconds * RATE) if seconds else WINDOW
        card.wait_frames(start + count)
        return card.channel(start, count, channel)

    # Deck 1 plays from its start point: the tone sounds within the card's latency.
    road.key("1")
    pressed = card.frames()
    road.key("space")
    rack.wait_light(1, "play", "green", timeout=10)
    card.wait_frames(pressed + 2 * RATE)
    master = card.channel(pressed, 2 * RATE)
    onset = next((i for i, s in enumerate(master) if abs(s) > 0.01), None)
    check(onset is not None, "deck 1 plays but the master is silent")
    check(onset < 0.6 * RATE, f"the tone starts {onset / RATE:.2f} s after Space: the silence was played")
    tone = master[onset + 2000:onset + 2000 + WINDOW]
    check(strongest(tone, [400, 440, 484]) == 440, "the master does not hold deck 1's tone")
    road.screenshot("deck1-playing")

    # The cue channel follows the deck's cue switch.
    check(level(listen(channel=1)) < 0.001, "the cue channel sounds before any deck is cued")
    road.key("h")
    cued = listen(channel=1)
    check(level(cued) > 0.01 and strongest(cued, [400, 440, 484]) == 440, "the cue does not carry deck 1")
    road.screenshot("deck1-cued")
    road.key("h")
    check(level(listen(channel=1)) < 0.001, "the cue still sounds after the switch went off")

    # Tempo +10 %: pitch lock keeps the pitch; without it the tone rises with the tempo.
    road.hold("shift+Up")
    locked = listen()
    found = sweep(locked, 420, 500, 2)
    check(abs(found - 440) <= 3, f"pitch lock on, tempo +10 %: the tone is {found} Hz, not 440")
    road.key("l")
    unlocked = listen()
    found = sweep(unlocked, 420, 500, 2)
    check(abs(found - 484) <= 3, f"pitch lock off, tempo +10 %: the tone is {found} Hz, not 484")
    road.screenshot("deck1-tempo-up")
    road.key("0")
    found = sweep(listen(), 420, 500, 2)
    check(abs(found - 440) <= 3, f"tempo back at 0 %: the tone is {found} Hz, not 440")

    # The bass kill: the low knob at its end takes the 55 Hz tone away, the 440 Hz stays.
    before = listen(seconds=0.5)
    road.hold("shift+f")
    after = listen(seconds=0.5)
    road.screenshot("deck1-bass-killed")
    bass_drop = power_at(after, 55) / max(power_at(before, 55), 1e-20)
    check(bass_drop < 0.1, f"the bass kill left {bass_drop:.3f} of the 55 Hz power")
    check(power_at(after, 440) > 0.3 * power_at(before, 440), "the bass kill took the 440 Hz tone too")

    # The crossfader: deck 1 on its left, deck 2 on its right.
    road.key("2", "space")
    road.hold("shift+z")
    left = listen()
    road.screenshot("crossfader-left")
    road.hold("shift+x")
    right = listen()
    road.screenshot("crossfader-right")
    check(power_at(left, 440) > 100 * power_at(left, 660), "crossfader left: deck 2 still sounds")
    check(power_at(right, 660) > 100 * power_at(right, 440), "crossfader right: deck 1 still sounds")
