"""Road step 6, one script per output mode: sound a DJ can trust, heard on the sound cards
while other work keeps the machine busy. The home has two cards ("default" and "cue"),
each taking sound at a card's pace and listening for dropouts: runs of exact digital
silence of 0.2 ms or more, where the tracks played have none of their own.

- Deck 1 and deck 2 each hold a steady tone and no silence, 55 s long, deck 1's a 48 kHz FLAC
  (the rate of most video soundtracks: converted to the card's 44.1 kHz as it plays); deck 1
  plays at +10 % and deck 2 at -10 %, both with their pitch kept (Rubber Band), deck 1 on the
  cue where the mode has one;
- for JUDGED s before the load, each output is judged block by block: every 20 ms block must
  hold the decks' tones whole (soundcard.damaged_blocks), no jump, gap or burst in it;
- for 30 s, while `stress-ng` keeps every core but one busy, both outputs of the mode are
  recorded: no run of silence may begin on either, and each sounds all through;
- each card plays at least KEPT_UP of the stretch: a program that cannot keep up holds the
  test's card back, where a real card would play the periods it missed as gaps;
- deck 1 then plays to its end and stops; Space plays it again, and each of its outputs,
  its cue included, sounds again.

The mode's outputs: mode 1 the master on the card's left channel and the cue on its right;
mode 2 deck 1 on the left and deck 2 on the right; mode 3 the master on one card and the cue
on the other; mode 4 deck 1 on one card and deck 2 on the other. The counts, the sound each card
played in the stretch and its missed buffers (periods that came late, counted one by one but
not failed on: the card is late now and then itself), are printed and kept in the step's
output folder as sound.txt."""
import os
import shutil
import subprocess
import sys
import time

from road import (RATE, SET_UP, SKIPPED, WINDOW, Rack, Road, StepFailed, Track, check, level, open_rack,
                  wait_for)
from soundcard import damaged_blocks

SECONDS = 30  # the recorded stretch
JUDGED = 10  # seconds judged block by block, on a machine doing nothing else
LOAD_TIMEOUT = 240  # seconds: the two loads' analysis, on a busy machine
END_TIMEOUT = 120  # seconds for deck 1 to reach its end after the recorded stretch
HEARD = 0.01  # the level above which an output sounds
# The least of the recorded stretch's time a card must play: the card itself, a script, is
# late now and then on a busy machine (about 0.1 s in 30 s with a plain ALSA player).
KEPT_UP = 0.9
MS_PER_FRAME = 1000 / RATE

# The mode's preferences beyond the finished assistant's, and its outputs: (name, which card,
# the channels it takes: "left", "right" or "both"), the deck 1 ones first.
MODES = {
    1: ({}, [("master", "main", "left"), ("cue", "main", "right")]),
    2: ({"Mode2StereoOutputDeviceUniqueID": "alsa:default", "Mode2CDPlayerChannel1": "0",
         "Mode2CDPlayerChannel2": "1", "Mode2CDPlayerChannel3": "0", "Mode2CDPlayerChannel4": "1"},
        [("deck 1", "main", "left"), ("deck 2", "main", "right")]),
    3: ({"Mode3MasterOutputDeviceUniqueID": "alsa:default", "Mode3MasterOutputChannel": "0",
         "Mode3CueOutputDeviceUniqueID": "alsa:cue", "Mode3CueOutputChannel": "0"},
        [("master", "main", "both"), ("cue", "cue", "both")]),
    4: ({**{f"Mode4CDPlayerOutputDevice{deck}UniqueID": "alsa:default" if deck % 2 else "alsa:cue"
            for deck in range(1, 5)},
         **{f"Mode4CDPlayerOutputChannel{deck}": "0" for deck in range(1, 5)}},
        [("deck 1", "main", "both"), ("deck 2", "cue", "both")]),
}
# Deck 1's outputs after its end: in modes 1 and 3 the master and the cue, else its own.
DECK1_OUTPUTS = {1: 2, 2: 1, 3: 2, 4: 1}
CHANNEL = {"left": 0, "right": 1, "both": 0}

TRACKS = [
    Track(1, "Steady One", "Road Artist", 440.0, 120.0, "flac", seconds=55.0, rate=48000, clicks=False),
    Track(2, "Steady Two", "Road Artist", 660.0, 126.0, "wav", seconds=55.0, clicks=False),
]
TONES = [track.tone for track in TRACKS]  # what every output holds: the pitch is kept


class ExternalMixerRack(Rack):
    """The rack of the modes that mix outside the program: no on-screen mixer or crossfader."""

    DEVICES = Rack.DEVICES[:3]


class Stress:
    """`stress-ng` keeping every core but one busy, for as long as the context lasts."""

    def __enter__(self):
        workers = max(1, (os.cpu_count() or 2) - 1)
        self.process = subprocess.Popen(["stress-ng", "--cpu", str(workers), "--quiet"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def __exit__(self, *error):
        self.process.terminate()
        self.process.wait(30)
        return False


def card_counts(path):
    """The card's statistics file as a dictionary of numbers."""
    try:
        with open(path) as statistics:
            words = statistics.read().split()
        return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}
    except OSError:
        return {}


def open_mode_rack(road, mode):
    """Starts the program in the home it has and waits for its rack: in modes 2 and 4 one
    without the on-screen mixer and crossfader."""
    if mode in (1, 3):
        return open_rack(road)
    road.start_program()
    road.wait_console("-iiiiiiii- Done Rack")
    window = road.wait_window("^Quendal$")
    road.focus(window)
    return wait_for("the rack's device frames", lambda: _painted(road, window), timeout=30)


def play_mode(mode):
    if shutil.which("stress-ng") is None:
        print("skipped: missing stress-ng")
        sys.exit(SKIPPED)
    preferences, outputs = MODES[mode]
    with Road(f"road6_sound_mode{mode}") as road:
        road.make_home(tracks=TRACKS, preferences={**SET_UP, "OutputMode": str(mode), **preferences},
                       cue_card=True)
        rack = open_mode_rack(road, mode)
        cards = {"main": (road.recording, road.card_statistics),
                 "cue": (road.cue_recording, road.cue_card_statistics)}

        def listen(output, seconds=None):
            name, card, which = output
            return cards[card][0].listen(CHANNEL[which], seconds)

        def hear_sound(output, what):
            name, card, which = output
            cards[card][0].hear(f"{what} on the {name} output", lambda heard: level(heard) > HEARD,
                                channel=CHANNEL[which])

        # Both loads at once: a sanitizer build on a busy machine takes a while to analyse each.
        for deck in (1, 2):
            road.click(*rack.grid_row(deck - 1))
            road.key(f"ctrl+{deck}")
        for deck in (1, 2):
            rack.wait_loaded(deck, timeout=LOAD_TIMEOUT)
        road.key("1")
        if mode in (1, 3):
            road.key("h")
        road.hold("shift+Up")
        road.key("space")
        road.key("2")
        road.hold("shift+Down")
        road.key("space")
        rack.wait_light(2, "play", "green", timeout=10)
        for output in outputs:
            hear_sound(output, "the decks")
        road.screenshot("playing")

        # A stretch judged block by block: the tones whole in every block of every output.
        start = {card: recording.frames() for card, (recording, _) in cards.items()}
        time.sleep(JUDGED)
        damage = []
        damaged = 0
        for name, card, which in outputs:
            recording = cards[card][0]
            count = recording.frames() - start[card]
            blocks = damaged_blocks(recording.channel(start[card], count, CHANNEL[which]), TONES)
            damaged += len(blocks)
            damage.append(f"mode {mode} {name}: {len(blocks)} damaged 20 ms blocks in {count / RATE:.1f} s"
                          + (" (at s, residue: " + ", ".join(f"{(start[card] + first) / RATE:.2f} {residue:.2f}"
                                                               for first, residue in blocks[:10]) + ")"
                             if blocks else ""))
        print("\n".join(damage))

        # The recorded stretch, on a busy machine.
        start = {card: recording.frames() for card, (recording, _) in cards.items()}
        missed_before = {card: card_counts(statistics).get("missed", 0) for card, (_, statistics) in cards.items()}
        with Stress():
            time.sleep(SECONDS)
            for output in outputs:
                check(level(listen(output)) > HEARD, f"the {output[0]} output is silent after {SECONDS} s")
        end = {card: recording.frames() for card, (recording, _) in cards.items()}
        report = []
        gaps = 0
        used = {card for _, card, _ in outputs}
        short_cards = [card for card in cards if card in used and end[card] - start[card] < KEPT_UP * SECONDS * RATE]
        for name, card, which in outputs:
            runs = cards[card][0].silences(start[card], end[card], which)
            gaps += len(runs)
            lengths = ", ".join(f"{frames * MS_PER_FRAME:.1f}" for _, frames in runs[:20])
            report.append(f"mode {mode} {name}: {len(runs)} dropouts in {(end[card] - start[card]) / RATE:.1f} s"
                          f" of sound played in {SECONDS} s, {sum(f for _, f in runs) * MS_PER_FRAME:.1f} ms of"
                          " silence in all"
                          + (f" (ms: {lengths}{' ...' if len(runs) > 20 else ''})" if runs else ""))
        for card, (_, statistics) in cards.items():
            if card in used:
                missed = card_counts(statistics).get("missed", 0) - missed_before[card]
                report.append(f"mode {mode} {card} card: {missed:.0f} missed buffers")
        print("\n".join(report))
        with open(os.path.join(road.output, "sound.txt"), "w") as out:
            out.write("\n".join(damage + report) + "\n")

        # Deck 1 to its end, and again: every output of it sounds.
        rack.wait_light(1, "play", None, timeout=END_TIMEOUT)
        road.screenshot("deck1-ended")
        road.key("2", "space", "1", "space")
        rack.wait_light(1, "play", "green", timeout=10)
        for output in outputs[:DECK1_OUTPUTS[mode]]:
            try:
                hear_sound(output, "deck 1 after its end")
            except StepFailed:
                raise StepFailed(f"the {output[0]} output stays silent after deck 1 played to its end")
        road.screenshot("deck1-again")
        check(damaged == 0, "damaged blocks while the decks played: " + "; ".join(damage))
        check(gaps == 0, f"{gaps} dropouts while the decks played: " + "; ".join(report))
        check(not short_cards, f"the {' and '.join(short_cards)} card played less than {KEPT_UP:.0%} of"
              f" {SECONDS} s: " + "; ".join(report))


def _painted(road, window):
    try:
        return ExternalMixerRack(road, window)
    except StepFailed:
        return None
