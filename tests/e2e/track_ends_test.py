"""The soak's and the road's ear, on made-up recordings: a restart at a marked track's end is
told from a dropout, whatever the deck's tempo, EQ and gain, and every other run of silence
still counts as a dropout. Runs without a display or the program (python3 track_ends_test.py).
"""
import array
import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road  # noqa: E402
import soundcard  # noqa: E402
import track_ends  # noqa: E402

RATE = road.RATE
PERIOD = 256  # frames the card takes at a time
REST_OF_PASS = 205  # frames of silence a restart left in the soak's hour, as a late pass may too


def one_pole(samples, cutoff_hz, high):
    """A first-order low-pass (or, `high`, its high-pass complement): a deck's EQ at a band's kill."""
    a = math.exp(-2 * math.pi * cutoff_hz / RATE)
    out, low = [], 0.0
    for s in samples:
        low = (1 - a) * s + a * low
        out.append(s - low if high else low)
    return out


EQS = {"flat": lambda s: s, "treble killed": lambda s: one_pole(s, 400.0, high=False),
       "bass killed": lambda s: one_pole(s, 4000.0, high=True)}


class Deck:
    """A track played as a deck plays it: at a tempo (pitch moving with it), through an EQ,
    at a gain; decoded with a `tail` of frames of near silence after its end, as an AAC
    decoder's last frame leaves it."""

    def __init__(self, track, tempo, eq, gain, tail=0):
        self.source = [s / 32768 for s in track.samples()] + [3e-4 * math.sin(i * i * 0.37) + 1e-7
                                                               for i in range(tail)]
        self.tempo, self.eq, self.gain = tempo, EQS[eq], gain

    def play(self, from_seconds, to_seconds=None):
        """The frames heard from one point of the track to another (its end when None)."""
        end = len(self.source) - 1 if to_seconds is None else to_seconds * RATE
        position, out = from_seconds * RATE, []
        while position < end:
            i = int(position)
            out.append(self.source[i] + (position - i) * (self.source[i + 1] - self.source[i]))
            position += self.tempo
        return [self.gain * s for s in self.eq(out)]


def silence(frames):
    return [0.0] * frames


def record(path, master):
    """The card's capture of `master` (the cue hears it too) and its log of silences, as
    soundcard.py writes them, period by period."""
    samples = array.array("f")
    for value in master:
        samples.extend((value, value))
    with open(path, "wb") as capture:
        capture.write(samples.tobytes())
    with open(path + ".silences", "w") as log:
        runs = [soundcard.SilenceRuns(name, log) for name in ("left", "right", "both")]
        for first in range(0, len(master), PERIOD):
            silent = soundcard.silent_frames(master[first:first + PERIOD])
            for run in runs:
                run.add(first, silent)
        for run in runs:
            run.end(len(master))


class TrackEndsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.recording = road.Recording(os.path.join(folder.name, "capture.raw"))

    def split(self, master):
        """Where the recording's runs of silence begin on the master and the cue: (dropouts,
        restarts), the same on both."""
        record(self.recording.path, master)
        outputs = {which: track_ends.split_runs(self.recording, self.recording.silences(0, 1 << 62, which), channel)
                   for which, channel in (("left", 0), ("right", 1))}
        self.assertEqual(outputs["left"], outputs["right"])
        dropouts, restarts = outputs["left"]
        return [first for first, _ in dropouts], [first for first, _ in restarts]

    def test_a_restart_after_the_marker_is_told_from_every_dropout(self):
        # Tempo -16 % to +16 % without pitch lock, the EQ's kills, a channel far down; the
        # track's end as a WAV plays it and as an AAC decoder does.
        cases = [(tempo, eq, gain, tail) for tempo in (0.84, 1.0, 1.16) for eq in EQS for gain in (1.0, 0.01)
                 for tail in (0, 900)]
        for tempo, eq, gain, tail in cases:
            with self.subTest(tempo=tempo, eq=eq, gain=gain, tail=tail):
                deck = Deck(road.Track(1, "Marked", "Test", 440.0, 120.0, "wav", seconds=1.5, end_marker=True),
                            tempo, eq, gain, tail)
                # Plays, is late a pass mid-track, plays on to the end, restarts from its cue point,
                # is late again right after, is paused a moment and plays on.
                parts = [deck.play(0.2, 0.7), silence(PERIOD), deck.play(0.7),
                         silence(REST_OF_PASS), deck.play(1.2, 1.25), silence(REST_OF_PASS), deck.play(1.25, 1.3),
                         silence(3 * PERIOD), deck.play(1.3)]
                starts = [sum(len(p) for p in parts[:i]) for i in range(len(parts))]
                dropouts, restarts = self.split([s for part in parts for s in part])
                self.assertEqual(dropouts, [starts[1], starts[5], starts[7]])
                self.assertEqual(restarts, [starts[3]])

    def test_a_track_end_without_the_marker_is_a_dropout(self):
        # The road's own tracks end on their music: a silence after it is never excused.
        deck = Deck(road.Track(2, "Unmarked", "Test", 660.0, 126.0, "wav", seconds=1.0), 1.0, "flat", 1.0)
        played = deck.play(0.5)
        dropouts, restarts = self.split(played + silence(REST_OF_PASS) + deck.play(0.5))
        self.assertEqual((dropouts, restarts), ([len(played)], []))


if __name__ == "__main__":
    unittest.main()
