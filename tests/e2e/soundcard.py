#!/usr/bin/env python3
"""The sound card of the end-to-end runs.

ALSA's file plug-in pipes the program's output (44.1 kHz stereo float, as the test's
asoundrc converts it) into this script, which takes it at a sound card's pace: a block
every 512 frames of real time, appended to the capture file. Reading no faster than that
fills the pipe, so the program's audio thread is held to real time as a card would hold it
(ALSA's null PCM alone takes samples as fast as they come).

A block that has not arrived by the time a card would play it counts as a missed buffer;
the card then goes on from the moment it arrives. The counts are rewritten to the
statistics file every second and at the end: "blocks <n> missed <n> worst_late_ms <x>".

Usage: soundcard.py CAPTURE_FILE STATISTICS_FILE
"""
import os
import select
import sys
import time

RATE = 44100  # frames per second
FRAME_BYTES = 8  # two float channels
BLOCK_BYTES = 512 * FRAME_BYTES


def main():
    capture_path, statistics_path = sys.argv[1], sys.argv[2]
    capture = open(capture_path, "ab", buffering=0)
    pending = bytearray()
    clock_start = None  # when the first block's time began
    played = 0  # bytes played since clock_start
    blocks = missed = 0
    worst_late = 0.0
    last_report = time.monotonic()

    def report():
        with open(statistics_path + ".new", "w") as out:
            out.write(f"blocks {blocks} missed {missed} worst_late_ms {worst_late * 1000:.1f}\n")
        os.replace(statistics_path + ".new", statistics_path)

    while True:
        due = None if clock_start is None else clock_start + played / (RATE * FRAME_BYTES)
        late = False
        while len(pending) < BLOCK_BYTES:
            if due is not None and not late:
                ready, _, _ = select.select([0], [], [], max(0.0, due - time.monotonic()))
                if not ready:
                    late = True
                    continue
            data = os.read(0, BLOCK_BYTES - len(pending))
            if not data:
                capture.write(pending)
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
        pending.clear()
        played += BLOCK_BYTES
        blocks += 1
        if time.monotonic() - last_report >= 1.0:
            report()
            last_report = time.monotonic()


if __name__ == "__main__":
    main()
