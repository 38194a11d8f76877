#!/usr/bin/env python3
"""The sound card of the end-to-end runs.

ALSA's file plug-in pipes the program's output (stereo float at the card's rate, 44.1 kHz
unless told, as the test's asoundrc converts it) into this script, which takes it at a sound card's pace: one period
of 256 frames every 5.8 ms of real time, from a pipe shrunk to one page (512 frames), as a
card's small buffer is, appended to the capture file. Reading no faster than that fills the
pipe, so the program's audio thread is held to real time as a card would hold it (ALSA's
null PCM alone takes samples as fast as they come), and a program late by more than the
pipe holds is caught.

A period that has not arrived by the time a card would play it counts as a missed buffer;
the card then goes on from the moment it arrives. The counts are rewritten to the
statistics file every second and at the end: "blocks <n> missed <n> worst_late_ms <x>
frames <n>", frames being where the capture file has got to.

It listens as a DJ does, for dropouts: every run of exact digital silence of at least
0.2 ms (SILENCE_FRAMES) in the left channel, the right one, and both at once, goes to
the silence log (the capture file's name and ".silences") as it ends, one a line:
"<left|right|both> <first frame> <frames>", frames counted from the capture file's start.

Its ear for damage (damaged_blocks) judges a capture after the fact, as the road's sound steps
do: every 20 ms block fitted with the steady tones the tracks hold.

Usage: soundcard.py CAPTURE_FILE STATISTICS_FILE [RATE]
"""
import array
import fcntl
import math
import os
import select
import sys
import time

RATE = 44100  # frames per second
FRAME_BYTES = 8  # two float channels
PERIOD_BYTES = 256 * FRAME_BYTES
PIPE_BYTES = 4096  # one page: the least a pipe holds
F_SETPIPE_SZ = 1031  # fcntl.F_SETPIPE_SZ, named in Python 3.10 on
SILENCE_FRAMES = 9  # 0.2 ms at 44.1 kHz, rounded up


class SilenceRuns:
    """Finds the runs of exact zeros in one view of the sound (a channel, or both at once)
    period by period, and logs each that lasts SILENCE_FRAMES or more once it ends."""

    def __init__(self, name, log):
        self.name, self.log = name, log
        self.start = None  # the first frame of the run going on

    def end(self, frame):
        if self.start is not None and frame - self.start >= SILENCE_FRAMES:
            self.log.write(f"{self.name} {self.start} {frame - self.start}\n")
            self.log.flush()
        self.start = None

    def add(self, first_frame, silent):
        """`silent`: for each frame of a period from `first_frame`, whether it is silent."""
        if not any(silent):
            self.end(first_frame)
        elif all(silent):
            if self.start is None:
                self.start = first_frame
        else:
            for i, quiet in enumerate(silent):
                if quiet and self.start is None:
                    self.start = first_frame + i
                elif not quiet:
                    self.end(first_frame + i)


BLOCK_FRAMES = 882  # 20 ms
# A block whose residue after the fit is this far below its tones is whole (-26 dB): a jump of
# the sound by a fraction of a period, a gap or a burst leaves far more, a time stretcher's
# colouring of a steady tone far less.
BLOCK_RESIDUE = 0.05


def damaged_blocks(samples, frequencies):
    """The 20 ms blocks of `samples` (and the blocks half way between two, so that a fault on
    a block's edge is inside another) that the sines of `frequencies` (Hz), at any level and
    phase each, do not fit: a list of (first frame, residue relative to the fitted tones)."""
    n = BLOCK_FRAMES
    basis = []
    for frequency in frequencies:
        w = 2 * math.pi * frequency / RATE
        basis += [[math.sin(w * i) for i in range(n)], [math.cos(w * i) for i in range(n)]]
    size = len(basis)
    gram = [[sum(a * b for a, b in zip(basis[r], basis[c])) for c in range(size)] for r in range(size)]
    inverse = _inverse(gram)
    damaged = []
    for first in range(0, len(samples) - n + 1, n // 2):
        block = samples[first:first + n]
        projections = [sum(b * y for b, y in zip(row, block)) for row in basis]
        coefficients = [sum(inverse[r][c] * projections[c] for c in range(size)) for r in range(size)]
        tones = sum(c * p for c, p in zip(coefficients, projections))  # the fit's energy
        residue = max(0.0, sum(y * y for y in block) - tones)
        ratio = math.sqrt(residue / tones) if tones > 0 else math.inf
        if ratio > BLOCK_RESIDUE:
            damaged.append((first, ratio))
    return damaged


def _inverse(matrix):
    """The inverse of a small square matrix (Gauss-Jordan with partial pivoting)."""
    size = len(matrix)
    rows = [list(row) + [1.0 if r == c else 0.0 for c in range(size)] for r, row in enumerate(matrix)]
    for c in range(size):
        pivot = max(range(c, size), key=lambda r: abs(rows[r][c]))
        rows[c], rows[pivot] = rows[pivot], rows[c]
        lead = rows[c][c]
        rows[c] = [x / lead for x in rows[c]]
        for r in range(size):
            if r != c and rows[r][c] != 0:
                factor = rows[r][c]
                rows[r] = [x - factor * y for x, y in zip(rows[r], rows[c])]
    return [row[size:] for row in rows]


def silent_frames(samples):
    """For each sample, whether it is exactly zero (either sign)."""
    if 0.0 not in samples:  # the usual case: no work per sample
        return [False] * len(samples)
    return [s == 0.0 for s in samples]


def main():
    capture_path, statistics_path = sys.argv[1], sys.argv[2]
    rate = int(sys.argv[3]) if len(sys.argv) > 3 else RATE
    try:
        fcntl.fcntl(0, F_SETPIPE_SZ, PIPE_BYTES)
    except OSError:
        pass  # not a pipe: read at the pace all the same
    capture = open(capture_path, "ab", buffering=0)
    log = open(capture_path + ".silences", "a")
    frame = capture.tell() // FRAME_BYTES  # the capture's frames before this card's
    runs = [SilenceRuns(name, log) for name in ("left", "right", "both")]
    pending = bytearray()
    clock_start = None  # when the first period's time began
    played = 0  # bytes played since clock_start
    blocks = missed = 0
    worst_late = 0.0
    last_report = time.monotonic()

    def report():
        with open(statistics_path + ".new", "w") as out:
            out.write(f"blocks {blocks} missed {missed} worst_late_ms {worst_late * 1000:.1f} frames {frame}\n")
        os.replace(statistics_path + ".new", statistics_path)

    def listen(data):
        nonlocal frame
        samples = array.array("f")
        samples.frombytes(bytes(data[:len(data) - len(data) % FRAME_BYTES]))
        left, right = silent_frames(samples[0::2]), silent_frames(samples[1::2])
        runs[0].add(frame, left)
        runs[1].add(frame, right)
        runs[2].add(frame, [a and b for a, b in zip(left, right)])
        frame += len(left)

    while True:
        due = None if clock_start is None else clock_start + played / (rate * FRAME_BYTES)
        late = False
        while len(pending) < PERIOD_BYTES:
            if due is not None and not late:
                ready, _, _ = select.select([0], [], [], max(0.0, due - time.monotonic()))
                if not ready:
                    late = True
                    continue
            data = os.read(0, PERIOD_BYTES - len(pending))
            if not data:
                capture.write(pending)
                listen(pending)
                for run in runs:
                    run.end(frame)
                report()
                return
            pending += data
        now = time.monotonic()
        if clock_start is None:
            clock_start, due = now, now
        if late:
            missed += 1
            worst_late = max(worst_late, now - due)
            clock_start, played = now, 0
        elif due > now:
            time.sleep(due - now)
        capture.write(pending)
        listen(pending)
        pending.clear()
        played += PERIOD_BYTES
        blocks += 1
        if time.monotonic() - last_report >= 1.0:
            report()
            last_report = time.monotonic()


if __name__ == "__main__":
    main()
