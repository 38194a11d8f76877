#!/usr/bin/env python3
"""The sound card of the end-to-end runs.

ALSA's file plug-in pipes the program's output (44.1 kHz stereo float, as the test's
asoundrc converts it) into this script, which takes it at a sound card's pace: one period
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

Usage: soundcard.py CAPTURE_FILE STATISTICS_FILE
"""
import array
import fcntl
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


def silent_frames(samples):
    """For each sample, whether it is exactly zero (either sign)."""
    if 0.0 not in samples:  # the usual case: no work per sample
        return [False] * len(samples)
    return [s == 0.0 for s in samples]


def main():
    capture_path, statistics_path = sys.argv[1], sys.argv[2]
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
        due = None if clock_start is None else clock_start + played / (RATE * FRAME_BYTES)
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
