#!/usr/bin/env python3
"""Measures from outside how faithfully deck 1 plays a file: the program on the virtual
display, driven by keys, its sound recorded at a card's pace (road.py, soundcard.py).

A fresh home each time (every knob and fader where a fresh start leaves them, auto gain off,
pitch lock on), deck 1 loaded with one of the test files of spectrum.py (a 44.1 kHz WAV of ten
tones from 125 Hz to 20 kHz at -20 dBFS; a 96 kHz FLAC of 1, 20 and 30 kHz and a 48 kHz FLAC of
1 and 20 kHz, each at -12 dBFS; an 88.2 kHz FLAC as the 96 kHz one; 176.4 and 192 kHz FLACs of
1, 20, 30 and 60 kHz at -14 dBFS; all 24-bit), then for each case: pitch lock and tempo set (L,
Shift+Up for the top tempo, 0 for tempo 0), Space, SETTLE seconds to settle, spectrum.SECONDS of
deck 1's output recorded and judged (spectrum.measure), Return back to the cue point. A stretch
in which the card missed a buffer or heard a dropout is recorded again.

One line per case: each of the file's tones as "file Hz:change in dB" (with ">heard Hz" where
the tempo moves the pitch; "--" for a tone above the card's band), the strongest component that
is not one of the file's tones ("other Hz dBFS") and the card's missed buffers.

With --reference the program is not run: sox plays the file to the same card, converting it to
the card's rate itself. "clean" is its best converter, which holds every tone within a hundredth
of a dB and leaves nothing above -120 dBFS; "cubic" plays it 65537/65536 fast through sox's cubic
interpolation, a fault the figures must show.

Usage (QUENDAL_PROGRAM, or --build, names the program):
  python3 tests/e2e/spectrum_check.py --build build/rel --mode 1 3 --card-rate 44100 48000
                                      --file 44k 96k 48k --pitch-lock off on --tempo 0 top
  python3 tests/e2e/spectrum_check.py --reference clean --card-rate 48000 --file 96k
Each option takes one value or several; every combination is measured (the defaults: mode 1,
card 44100, every file, pitch lock off and on, tempo 0). --keep DIR keeps each stretch as a WAV.
"""
import argparse
import os
import shutil
import subprocess
import time
import wave

import road
import spectrum
from road import SET_UP, Road, check
from sound_modes import CHANNEL, MODES, card_counts, open_mode_rack

SETTLE = 1.5  # seconds of play before the stretch: a stretcher's start, a handover
TRIES = 3  # recordings of a case at most, when the card missed buffers
TOP_TEMPO = 1.1  # Shift+Up: the tempo fader's end, +10 %
SOX_CUBIC_SPEED = 65537 / 65536  # "cubic": a deck at normal speed, a 16.16 step fast


class LibraryTrack:
    """A test file as the road's iTunes library lists it."""

    def __init__(self, fixture):
        self.fixture = fixture
        self.number, self.name, self.artist = 1, f"Spectrum {fixture.key}", "Spectrum Artist"
        self.seconds = fixture.seconds
        self.path = None

    def write(self, folder):
        self.path = self.fixture.write(os.path.join(folder, f"01 {self.name}"))


class Stretch:
    """One recorded stretch of a card's channel: its samples, missed buffers and dropouts."""

    def __init__(self, samples, missed, dropouts):
        self.samples, self.missed, self.dropouts = samples, missed, dropouts


def record(road, which, settle=SETTLE):
    """spectrum.SECONDS of the main card's channel `which` ("left", "right" or "both") after
    `settle` seconds, recorded again (TRIES times at most) while the card misses buffers."""
    card, rate = road.recording, road.recording.rate
    card.wait_frames(card.frames() + int(settle * rate))
    for _ in range(TRIES):
        missed_before = card_counts(road.card_statistics).get("missed", 0)
        start = card.frames()
        count = int(spectrum.SECONDS * rate)
        card.wait_frames(start + count)
        time.sleep(0.1)  # the statistics are rewritten each second; a silence is logged as it ends
        missed = card_counts(road.card_statistics).get("missed", 0) - missed_before
        dropouts = len(card.silences(start, start + count, which))
        if missed == 0 and dropouts == 0:
            break
    return Stretch(card.channel(start, count, CHANNEL[which]), int(missed), dropouts)


def tone_name(hz):
    return f"{hz / 1000:g}k" if hz >= 1000 else f"{hz:g}"


def report(case, fixture, rate, stretch, speed, keep):
    """Prints one case's line; keeps its stretch as a WAV in `keep` when asked."""
    result = spectrum.measure(stretch.samples, rate, fixture.tones, speed)
    tones = []
    for hz, heard, change in result.tones:
        shown = tone_name(hz) + (f">{heard / 1000:.2f}k" if heard is not None and speed != 1 else "")
        tones.append(f"{shown}:{'--' if change is None else f'{change:+.2f}'}")
    other_hz, other_db = result.other
    print(f"{case}: {' '.join(tones)} | other {other_hz:.1f} Hz {other_db:.1f} dBFS"
          f" | missed {stretch.missed} dropouts {stretch.dropouts}", flush=True)
    if keep:
        os.makedirs(keep, exist_ok=True)
        name = case.replace(" ", "_").replace(":", "") + ".wav"
        with wave.open(os.path.join(keep, name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(4)
            out.setframerate(rate)
            scaled = spectrum.numpy.clip(spectrum.numpy.asarray(stretch.samples, dtype=float), -1, 1) * 2147483647
            out.writeframes(scaled.astype("<i4").tobytes())


def measure_program(mode, rate, fixture, cases, keep):
    """Deck 1 plays `fixture` in output `mode` on a card at `rate`, once per (pitch lock,
    tempo) of `cases`."""
    preferences, outputs = MODES[mode]
    name, card, which = outputs[0]  # deck 1's output: the master, or the deck's own
    check(card == "main", "deck 1 plays on the main card")
    with Road(f"spectrum_mode{mode}_{rate}_{fixture.key}") as road:
        road.make_home(tracks=[LibraryTrack(fixture)],
                       preferences={**SET_UP, "OutputMode": str(mode), **preferences,
                                    "PrefsAutoGainUseAutoGain": "false", "PrefsAutoGainCalcOnLoad": "false"},
                       cue_card=mode in (3, 4), card_rate=rate)
        rack = open_mode_rack(road, mode)
        road.click(*rack.grid_row(0))
        road.key("ctrl+1")
        rack.wait_loaded(1)
        road.key("1")
        locked, tempo = True, "0"  # a fresh start's
        for lock, wanted in cases:
            if (lock == "on") != locked:
                road.key("l")
                locked = not locked
            if wanted != tempo:
                if wanted == "top":
                    road.hold("shift+Up")
                else:
                    road.key("0")
                tempo = wanted
            road.key("space")
            rack.wait_light(1, "play", "green", timeout=30)
            stretch = record(road, which)
            road.key("Return")
            rack.wait_light(1, "play", None, timeout=30)
            speed = TOP_TEMPO if tempo == "top" and not locked else 1.0
            report(f"mode {mode} card {rate} file {fixture.key} pitch-lock {lock} tempo {tempo}", fixture, rate,
                   stretch, speed, keep)


def measure_reference(kind, rate, fixture, keep):
    """sox plays `fixture` to a card at `rate` (see the module's notes)."""
    with Road(f"spectrum_reference_{kind}_{rate}_{fixture.key}") as road:
        road.make_home(tracks=[], card_rate=rate)
        path = fixture.write(os.path.join(road.temporary.name, fixture.key))
        effects = ["speed", repr(SOX_CUBIC_SPEED), "rate", "-q", str(rate)] if kind == "cubic" else \
            ["rate", "-v", "-I", str(rate)]
        player = subprocess.Popen(["sox", "-D", "-q", path, "-e", "floating-point", "-b", "32", "-c", "2",
                                   "-t", "alsa", "default", *effects],
                                  env={**os.environ, "HOME": road.home}, stderr=subprocess.PIPE)
        try:
            road.recording.wait_frames(1)
            stretch = record(road, "left")
        finally:
            player.terminate()
            player.wait(30)
        report(f"reference {kind} card {rate} file {fixture.key}", fixture, rate, stretch, 1.0, keep)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", help="the build folder (its src/quendal is run)")
    parser.add_argument("--mode", nargs="+", type=int, choices=sorted(MODES), default=[1])
    parser.add_argument("--card-rate", nargs="+", type=int, default=[44100])
    parser.add_argument("--file", nargs="+", choices=sorted(spectrum.FIXTURES), default=["44k", "96k", "48k"])
    parser.add_argument("--pitch-lock", nargs="+", choices=["off", "on"], default=["off", "on"])
    parser.add_argument("--tempo", nargs="+", choices=["0", "top"], default=["0"])
    parser.add_argument("--reference", choices=["clean", "cubic"],
                        help="sox plays the file to the card instead of the program")
    parser.add_argument("--keep", help="a folder for each stretch as a WAV")
    arguments = parser.parse_args()
    if arguments.build:
        road.PROGRAM = os.path.join(os.path.abspath(arguments.build), "src", "quendal")
    if arguments.reference:
        road.PROGRAM = shutil.which("sox") or ""  # the player measured
    cases = [(lock, tempo) for tempo in arguments.tempo for lock in arguments.pitch_lock]
    for rate in arguments.card_rate:
        for key in arguments.file:
            fixture = spectrum.FIXTURES[key]
            if arguments.reference:
                measure_reference(arguments.reference, rate, fixture, arguments.keep)
                continue
            for mode in arguments.mode:
                measure_program(mode, rate, fixture, cases, arguments.keep)


if __name__ == "__main__":
    main()
