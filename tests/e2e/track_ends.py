"""Tells, from the recording alone, a deck's restart at its track's end from a dropout.

A deck in loop mode that reaches its track's end stops, and the program cues it and plays it
again from its cue point, as a CD player does: the output is silent in between when no
other deck is heard. That silence is designed, not late. To tell it from a dropout, every
track that may be played to its end carries a marker: its last MARKER_SECONDS are a pure
tone of MARKER_HZ, far from the songs' tones and clicks. A run of silence whose last
LOOK_FRAMES before it are that tone followed a track's end; any other run is a dropout. A
decoder may end a track on a short tail of near silence after its last sound (an AAC file's
last frame: some 20 ms at -70 dB): up to TAIL_FRAMES of sound far quieter than what came
before are passed over.

The tone is told by the length of its cycles (upward zero crossings), which no gain or EQ
changes and a stretcher keeping the pitch keeps; a tempo change without pitch lock moves it
by up to 16 %, well inside MARKER_SPREAD. A dropout within a track's last MARKER_SECONDS
would be taken for a restart: the marker is kept short so that this stays rare.
"""
import math

from soundcard import RATE

MARKER_HZ = 1800.0  # songs' tones are 200-500 Hz, their clicks 3 kHz, both +-16 % with the tempo
# Long enough that a pitch-keeping stretcher's latency and a fade at the end leave it heard last.
MARKER_SECONDS = 0.1
MARKER_SPREAD = 1.3  # the marker is recognised between MARKER_HZ / 1.3 and MARKER_HZ * 1.3
LOOK_FRAMES = int(0.010 * RATE)  # the frames before a silence that must be the marker
MARKER_SHARE = 0.8  # of the cycles there that must be the marker's
TAIL_FRAMES = int(0.040 * RATE)  # of near silence passed over before them, at most
QUIET = 0.01  # near silence: below this share of the loudest sample before it (-40 dB)


def marker_value(frame):
    """The marker's sample (peak 1) `frame` frames into it."""
    return math.sin(2 * math.pi * MARKER_HZ * frame / RATE)


def ends_on_marker(samples):
    """Whether `samples` (the TAIL_FRAMES + LOOK_FRAMES before a silence) end on the marker
    tone, or on the marker and a tail of near silence."""
    loudest = max((abs(s) for s in samples), default=0.0)
    end = len(samples)
    while end > 0 and abs(samples[end - 1]) < QUIET * loudest:
        end -= 1
    return end >= LOOK_FRAMES and is_marker(samples[end - LOOK_FRAMES:end])


def is_marker(samples):
    """Whether `samples` are the marker tone, nearly all of them."""
    crossings = [i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]) for i in range(1, len(samples))
                 if samples[i - 1] < 0 <= samples[i]]
    lengths = [b - a for a, b in zip(crossings, crossings[1:])]
    shortest, longest = RATE / (MARKER_HZ * MARKER_SPREAD), RATE * MARKER_SPREAD / MARKER_HZ
    inside = sum(1 for length in lengths if shortest <= length <= longest)
    # Nearly the whole look back is the tone's cycles at its slowest.
    enough = MARKER_SHARE * len(samples) / longest - 1
    return inside >= enough and inside >= MARKER_SHARE * len(lengths)


def split_runs(recording, runs, which):
    """`runs` of silence (first frame, frames) of one channel (0 left, 1 right) of
    `recording`, split into (dropouts, restarts at a track's end)."""
    dropouts, restarts = [], []
    look = TAIL_FRAMES + LOOK_FRAMES
    for first, frames in runs:
        before = recording.channel(max(first - look, 0), min(first, look), which)
        (restarts if ends_on_marker(before) else dropouts).append((first, frames))
    return dropouts, restarts
