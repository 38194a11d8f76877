#!/usr/bin/env python3
"""Road step 4: playing, heard on the sound card. Output mode 1 puts the master on the
card's left channel and the cue on its right. Deck 1 holds a 440 Hz tone with a 55 Hz bass
after a second of silence, deck 2 a 660 Hz tone; the keyboard controller plays them:

- Space plays deck 1: the master sounds its tone at once (the start point skips the silence);
- H sends deck 1 to the cue channel and back;
- Shift+Up puts the tempo at its end, +10 %: with pitch lock off (L) the tone rises by 10 %,
  with it on again it is back at its own pitch;
- Shift+F turns the bass to its end: the 55 Hz tone goes;
- with both decks playing, Shift+Z and Shift+X move the crossfader to deck 1's side and to
  deck 2's."""
from road import RATE, WINDOW, Road, check, level, power_at, start_set_up, strongest, sweep

with Road("road4_play") as road:
    rack = start_set_up(road)
    card = road.recording
    listen, hear = card.listen, card.hear
    for deck in (1, 2):
        rack.load_by_key(deck, deck - 1)

    tone_of = lambda samples: sweep(samples, 420, 500, 2)

    # Deck 1 plays from its start point: the tone sounds within the card's latency.
    road.key("1")
    pressed = card.frames()
    road.key("space")
    rack.wait_light(1, "play", "green")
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
    hear("deck 1 on the cue", lambda cued: level(cued) > 0.01 and strongest(cued, [400, 440, 484]) == 440,
         channel=1)
    road.screenshot("deck1-cued")
    road.key("h")
    hear("the cue go quiet", lambda cued: level(cued) < 0.001, channel=1)

    # Tempo +10 % (the fader's end): without pitch lock the tone rises with the tempo, with
    # it (L again) the tone is back at its own pitch while the tempo stays.
    road.hold("shift+Up")
    road.key("l")
    hear("the tone at 484 Hz with tempo +10 % and pitch lock off", lambda heard: abs(tone_of(heard) - 484) <= 3)
    road.screenshot("deck1-tempo-up")
    road.key("l")
    hear("the tone at 440 Hz with tempo +10 % and pitch lock on", lambda heard: abs(tone_of(heard) - 440) <= 3)
    road.screenshot("deck1-tempo-up-pitch-locked")
    road.key("0")

    # The bass kill: the low knob at its end takes the 55 Hz tone away, the 440 Hz stays.
    before = listen(seconds=0.5)
    road.hold("shift+f")
    after = hear("the 55 Hz tone go", lambda heard: power_at(heard, 55) < 0.1 * power_at(before, 55), seconds=0.5)
    road.screenshot("deck1-bass-killed")
    check(power_at(after, 440) > 0.3 * power_at(before, 440), "the bass kill took the 440 Hz tone too")

    # The crossfader: deck 1 on its left, deck 2 on its right.
    road.key("2", "space")
    road.hold("shift+z")
    hear("only deck 1 with the crossfader left", lambda heard: power_at(heard, 440) > 100 * power_at(heard, 660))
    road.screenshot("crossfader-left")
    road.hold("shift+x")
    hear("only deck 2 with the crossfader right", lambda heard: power_at(heard, 660) > 100 * power_at(heard, 440))
    road.screenshot("crossfader-right")
