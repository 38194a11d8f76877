"""The spectrum measurements of a deck's sound: the test files of steady tones, and what a
recording of one holds against the file.

A file holds a few sines, each at a known level. A recording of it is judged over one stretch
(4 s at the card's rate) through a 4-term Blackman-Harris window (side lobes 92 dB down):

- each tone's level against the file's, in dB: the spectrum's height at the tone's own
  frequency, found between the bins, so that a tone a little off its nominal frequency (a deck a
  hair fast) reads its full level, not the window's scalloping loss;
- the strongest component between 20 Hz and 21.5 kHz (or the card's band) outside the tones'
  main lobes, in dBFS (a full-scale sine reads 0 dBFS), with its frequency: an image, an alias,
  a tone folded down, a distortion product or noise. The window's side lobes set its floor: 92 dB
  below the file's tones (-112 dBFS beside a tone at -20 dBFS) where a tone lies between two bins.

Needs numpy: Debian's python3-numpy, found also by a Python of the same version that is not
Debian's own (a pyenv one).
"""
import math
import os
import struct
import subprocess
import sys

try:
    import numpy
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")
    import numpy

SECONDS = 4.0  # the stretch judged
LOW_HZ, HIGH_HZ = 20.0, 21500.0  # the band searched for components that are not the file's
# Bins either side of a tone's peak that belong to it: the window's main lobe is 4 bins wide
# each side; beyond 6 its skirt is below -100 dB.
LOBE_BINS = 6
# How far from where it should be a tone is looked for, relative to its frequency: a deck's
# rate is a 16.16 number (a step of 15 ppm), a clock following another catches up by up to 1 %.
SEARCH_SPREAD = 0.002
SEARCH_HZ = 3.0  # and at least this far, for the low tones


def blackman_harris(n):
    """The 4-term (minimum) Blackman-Harris window of n points."""
    x = 2 * numpy.pi * numpy.arange(n) / (n - 1)
    return 0.35875 - 0.48829 * numpy.cos(x) + 0.14128 * numpy.cos(2 * x) - 0.01168 * numpy.cos(3 * x)


class Spectrum:
    """The windowed spectrum of one channel's samples at `rate`, scaled so that a sine of
    amplitude 1 on a bin's centre reads 1."""

    def __init__(self, samples, rate):
        samples = numpy.asarray(samples, dtype=numpy.float64)
        self.rate, self.n = rate, len(samples)
        window = blackman_harris(self.n)
        self.windowed = samples * window
        self.scale = 2 / window.sum()
        self.magnitude = numpy.abs(numpy.fft.rfft(self.windowed)) * self.scale
        self.bin_hz = rate / self.n

    def bin_of(self, hz):
        return int(round(hz / self.bin_hz))

    def find_peak(self, hz):
        """The bin of the strongest peak near `hz` (within SEARCH_SPREAD or SEARCH_HZ)."""
        spread = max(SEARCH_HZ, SEARCH_SPREAD * hz)
        first = max(1, self.bin_of(hz - spread))
        last = min(len(self.magnitude) - 2, self.bin_of(hz + spread))
        return first + int(numpy.argmax(self.magnitude[first:last + 1]))

    def magnitude_at(self, bins):
        """The windowed spectrum's magnitude `bins` (a fraction of them) from 0 Hz."""
        turns = numpy.exp(-2j * numpy.pi * bins / self.n * numpy.arange(self.n))
        return abs(numpy.dot(self.windowed, turns)) * self.scale

    def tone_at(self, peak):
        """(Hz, amplitude) of the sine whose lobe peaks at bin `peak`: where between the bins
        either side the spectrum is highest, found by golden sections, and its height there (no
        scalloping loss, whatever the tone's frequency). A tone whose level wavers over the
        stretch reads its steady part, the wavering showing beside it as sidebands."""
        golden = (math.sqrt(5) - 1) / 2
        low, high = peak - 1.0, peak + 1.0
        a, b = high - golden * (high - low), low + golden * (high - low)
        height_a, height_b = self.magnitude_at(a), self.magnitude_at(b)
        while high - low > 1e-3:
            if height_a < height_b:
                low, a, height_a = a, b, height_b
                b = low + golden * (high - low)
                height_b = self.magnitude_at(b)
            else:
                high, b, height_b = b, a, height_a
                a = high - golden * (high - low)
                height_a = self.magnitude_at(a)
        at = (low + high) / 2
        return at * self.bin_hz, self.magnitude_at(at)


def decibels(amplitude):
    return 20 * math.log10(max(amplitude, 1e-12))


class Measure:
    """What one recording holds against the file: `tones` as (file Hz, recorded Hz or None when
    above the card's band, level change in dB or None), and `other` (Hz, dBFS), the strongest
    component outside them."""

    def __init__(self, tones, other):
        self.tones, self.other = tones, other


def measure(samples, rate, tones, speed=1.0):
    """Judges `samples` (at `rate`) against the file's `tones` (Hz to amplitude), each of which
    should sound at its frequency times `speed`."""
    spectrum = Spectrum(samples, rate)
    nyquist = rate / 2
    found = []
    excluded = numpy.zeros(len(spectrum.magnitude), dtype=bool)
    for hz, amplitude in sorted(tones.items()):
        heard_hz = hz * speed
        if heard_hz >= nyquist - SEARCH_HZ:
            found.append((hz, None, None))
            continue
        peak = spectrum.find_peak(heard_hz)
        excluded[max(0, peak - LOBE_BINS):peak + LOBE_BINS + 1] = True
        heard_hz, heard = spectrum.tone_at(peak)
        found.append((hz, heard_hz, decibels(heard / amplitude)))
    first = spectrum.bin_of(LOW_HZ)
    last = min(spectrum.bin_of(HIGH_HZ), len(spectrum.magnitude) - 2)
    band = numpy.where(excluded[first:last + 1], 0.0, spectrum.magnitude[first:last + 1])
    other_hz, other = spectrum.tone_at(first + int(numpy.argmax(band)))
    return Measure(found, (other_hz, decibels(other)))


# --- The files --------------------------------------------------------------------------


class Fixture:
    """A test file: `tones` (Hz to level in dBFS, a sine's peak against full scale) at `rate`,
    `bits` deep, stored as `kind` ("wav" or "flac"), `seconds` long, mono. The tones start
    together in phases that keep their sum's peak low (Schroeder's)."""

    def __init__(self, key, rate, bits, kind, tones, seconds=30.0):
        self.key, self.rate, self.bits, self.kind = key, rate, bits, kind
        self.tones = {hz: 10 ** (db / 20) for hz, db in tones.items()}
        self.seconds = seconds

    def samples(self):
        n = int(self.seconds * self.rate)
        t = numpy.arange(n) / self.rate
        count = len(self.tones)
        out = numpy.zeros(n)
        for k, (hz, amplitude) in enumerate(sorted(self.tones.items())):
            out += amplitude * numpy.sin(2 * numpy.pi * hz * t - numpy.pi * k * k / count)
        return out

    def write(self, path):
        """Writes the file to `path` (its kind's extension added); returns that path. A FLAC is
        made from the WAV by ffmpeg, which keeps its samples."""
        scale = 2 ** (self.bits - 1) - 1
        values = numpy.round(self.samples() * scale).astype(numpy.int32)
        assert numpy.abs(values).max() < scale, "the tones' sum clips"
        width = self.bits // 8
        data = values.astype("<i4").view(numpy.uint8).reshape(-1, 4)[:, :width].tobytes()
        wav = path + ".wav"
        with open(wav, "wb") as out:
            out.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
            out.write(struct.pack("<IHHIIHH", 16, 1, 1, self.rate, self.rate * width, width, self.bits))
            out.write(b"data" + struct.pack("<I", len(data)) + data)
        if self.kind == "wav":
            return wav
        flac = path + "." + self.kind
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-c:a", "flac", flac], check=True)
        os.remove(wav)
        return flac


TEN_TONES = [125, 1000, 5000, 8000, 10000, 12000, 14000, 16000, 18000, 20000]
FIXTURES = {
    "44k": Fixture("44k", 44100, 24, "wav", {hz: -20.0 for hz in TEN_TONES}),
    "96k": Fixture("96k", 96000, 24, "flac", {1000: -12.0, 20000: -12.0, 30000: -12.0}),
    "48k": Fixture("48k", 48000, 24, "flac", {1000: -12.0, 20000: -12.0}),
    "88k": Fixture("88k", 88200, 24, "flac", {1000: -12.0, 20000: -12.0, 30000: -12.0}),
    "176k": Fixture("176k", 176400, 24, "flac", {1000: -14.0, 20000: -14.0, 30000: -14.0, 60000: -14.0}),
    "192k": Fixture("192k", 192000, 24, "flac", {1000: -14.0, 20000: -14.0, 30000: -14.0, 60000: -14.0}),
}
