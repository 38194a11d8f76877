#!/usr/bin/env python3
"""Road step 4, the stutter loop, played with the mouse as a DJ plays it. Deck 1 holds a
tone that rises 30 Hz a second all through the track, so no stretch of it sounds twice in
normal play and the pitch heard tells where in the track the deck is. Output mode 1 puts
the master on the card's left channel and the cue on its right; a stutter loop sounds on
the cue side, for a deck switched to the cue:

- H sends deck 1 to the cue, Space plays it;
- a turn of the jog wheel's inner dial (its finger hole dragged) stutters the deck: the
  master goes quiet, the play light flashes, and the cue repeats, at the loop's period, the
  stretch of the track where the master stopped;
- a click on the deck's play button leaves the loop: the master plays on from there, its
  tone rising with the track again, and the cue follows it."""
import math

from road import RATE, Road, Track, check, level, repetition, source_constant, start_set_up, tone_by_cycles

GLIDE = Track(1, "Glide Tone", "Road Artist", 300.0, 120.0, "wav", seconds=30.0, glide=30.0)
LOWEST, HIGHEST = 280, 1220  # the tone's range over the track, with a margin
LOOP = int(0.25 * RATE)  # the stutter loop's length (the preferences' default, 0.25 s), frames
HEARD = 0.01  # the level above which a channel sounds
SAME_PLACE = 12  # Hz: how far apart two tones heard may be and still be one place of the track


def wheel_turn(rack, deck, degrees):
    """The finger hole of a deck's jog wheel where it rests (at the top of its travel round
    the wheel's centre), and the point of its travel `degrees` clockwise from there."""
    centre = source_constant("controls/JogWheel.h", "kCentre")
    travel = source_constant("controls/JogWheel.h", "kHoleTravel")
    left, top, _, _ = rack.rectangle("CDJogWheel", deck)
    turn = math.radians(degrees)
    return ((left + centre, top + centre - travel),
            (left + centre + round(travel * math.sin(turn)), top + centre - round(travel * math.cos(turn))))


def tone(samples, where):
    """The tone of a stretch of the recording (a quarter of a second or more)."""
    heard = tone_by_cycles(samples, LOWEST, HIGHEST)
    check(heard is not None, f"no tone {where}")
    return round(heard)


def sounding(card, start, end):
    """The frames from `start` to `end` at which the master sounds."""
    samples = card.channel(start, end - start, 0)
    return [start + i for i, sample in enumerate(samples) if abs(sample) > HEARD]


def tone_heard(card, start, where):
    """The tone of the master's quarter of a second from frame `start` on."""
    card.wait_frames(start + LOOP)
    return tone(card.channel(start, LOOP, 0), where)


with Road("road4_stutter") as road:
    rack = start_set_up(road, tracks=[GLIDE])
    card = road.recording
    rack.load_by_key(1, 0)
    road.key("1", "h")
    played = card.frames()
    road.key("space")
    rack.wait_light(1, "play", "green")
    # Two seconds into the track: well away from its cue point in pitch.
    card.hear("deck 1 on the master", lambda heard: level(heard) > HEARD)
    card.wait_frames(card.frames() + 2 * RATE)

    # The first turn of the inner dial stutters the deck where it is, and moves nothing.
    pressed = card.frames()
    road.drag(*wheel_turn(rack, 1, 20), steps=1)
    road.park_pointer()
    loop = card.hear("a loop repeating on the cue", lambda heard: level(heard) > HEARD and
                     repetition(heard, LOOP) > 0.9, channel=1, seconds=1.0)
    looped_from = card.frames() - len(loop)
    check(level(card.channel(looped_from, len(loop), 0)) < 0.001, "the master still sounds while deck 1 stutters")
    # The play light flashes while the deck stutters, a second lit and a second dark.
    for colour, name in ((None, "light-off"), ("green", "light-on")):
        road.screenshot(f"deck1-stuttering-{name}", rack.wait_light(1, "play", colour, timeout=30))

    # The loop holds the stretch of the track where the deck stopped: as far into the track
    # (from its start point, 0) as the master played.
    master = sounding(card, played, looped_from)
    check(master and master[-1] > pressed, "the master stopped before the jog wheel was turned")
    stopped_at = (master[-1] - master[0]) / RATE
    looped = tone(loop[:LOOP], "in the loop")
    check(abs(looped - GLIDE.tone_at(stopped_at)) <= SAME_PLACE,
          f"the loop sounds {looped} Hz, the track {GLIDE.tone_at(stopped_at):.0f} Hz where deck 1 stopped")

    # The play button leaves the loop: the master plays on where it stopped, and on through
    # the track. On a loaded machine the master's sound may fall behind the deck's position
    # (late passes leave short silences in which the track waits), so it plays on somewhere
    # between where its sound stopped and where the loop is, and moves on slower than the
    # clock, never faster.
    last_heard = tone(card.channel(master[-1] - LOOP, LOOP, 0), "on the master before it stopped")
    clicked = card.frames()
    rack.click_button(1, "play")
    road.park_pointer()
    card.hear("deck 1 play on", lambda heard: level(heard) > HEARD)
    onset = sounding(card, clicked, card.frames())[0]
    resumed = tone_heard(card, onset, "on the master after play")
    check(min(last_heard, looped) - SAME_PLACE <= resumed <= max(last_heard, looped) + SAME_PLACE,
          f"deck 1 plays on at {resumed} Hz, its sound stopped at {last_heard} Hz and its loop was at {looped} Hz")
    later = tone_heard(card, onset + 2 * RATE, "on the master two seconds after play")
    rise = GLIDE.tone_at(2) - GLIDE.tone_at(0)
    check(rise / 3 <= later - resumed <= rise + SAME_PLACE,
          f"two seconds on deck 1 plays {later} Hz, from {resumed} Hz: not the track moving on")
    cue = card.channel(onset, 2 * RATE, 1)
    check(level(cue) > HEARD and repetition(cue, LOOP) < 0.5, "the cue still repeats the loop after play")
    road.screenshot("deck1-playing-on")
    print(f"loop at {looped} Hz repeating every {LOOP} frames, deck 1 stopped {stopped_at:.2f} s into the "
          f"track, its sound last at {last_heard} Hz; played on at {resumed} Hz, two seconds later {later} Hz")
