"""The spectrum measurement's figures on made-up recordings of the test files: a faithful play
reads flat and clean, and each fault a deck's sound may carry reads as large as it is. Runs
without a display or the program (python3 spectrum_test.py); skips (77) without numpy.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import spectrum  # noqa: E402
except ImportError:
    print("skipped: missing numpy")
    sys.exit(77)

numpy = spectrum.numpy
RATE = 44100
FILE = spectrum.FIXTURES["44k"]


def played(seconds=spectrum.SECONDS, rate=RATE, tones=None, speed=1.0, gains=None):
    """The file's tones as a card at `rate` records them, `speed` fast, each times its gain."""
    t = numpy.arange(int(seconds * rate)) / rate
    out = numpy.zeros(len(t))
    for k, (hz, amplitude) in enumerate(sorted((tones or FILE.tones).items())):
        out += amplitude * (gains or {}).get(hz, 1.0) * numpy.sin(2 * numpy.pi * hz * speed * t + 0.3 * k)
    return out


def catmull_rom(samples, step):
    """`samples` resampled by a 4-point Catmull-Rom interpolation, `step` input frames per output
    frame: a plain resample with no filter."""
    x = numpy.arange(int((len(samples) - 3) / step)) * step + 1
    k = x.astype(int)
    f = x - k
    y0, y1, y2, y3 = samples[k - 1], samples[k], samples[k + 1], samples[k + 2]
    return y1 + 0.5 * f * (y2 - y0 + f * (2 * y0 - 5 * y1 + 4 * y2 - y3 + f * (3 * (y1 - y2) + y3 - y0)))


class MeasureTest(unittest.TestCase):
    def changes(self, result):
        return {hz: change for hz, _, change in result.tones}

    def test_faithful_play_reads_flat_and_clean(self):
        # On a bin's centre, between two, a hair fast (a 16.16 rate step), at either card rate.
        for rate, speed in ((44100, 1.0), (44100, 1.0 + 0.37 / 20000), (44100, 65537 / 65536), (48000, 1.0)):
            with self.subTest(rate=rate, speed=speed):
                result = spectrum.measure(played(rate=rate, speed=speed), rate, FILE.tones, speed)
                for hz, change in self.changes(result).items():
                    self.assertAlmostEqual(change, 0.0, delta=0.001, msg=f"{hz} Hz")
                # The window's side lobes: 92 dB below a tone that lies between two bins.
                self.assertLess(result.other[1], -110)

    def test_a_level_change_reads_as_large_as_it_is(self):
        # The smallest change the figures judge (0.1 dB) and less, a tone's loss, a boost.
        for hz, db in ((20000, -0.05), (10000, -0.36), (125, -4.22), (16000, +0.5)):
            with self.subTest(hz=hz, db=db):
                result = spectrum.measure(played(gains={hz: 10 ** (db / 20)}), RATE, FILE.tones)
                self.assertAlmostEqual(self.changes(result)[hz], db, delta=0.005)

    def test_a_component_not_in_the_file_reads_at_its_place_and_level(self):
        # Far from the tones, just outside a tone's main lobe, near the band's edges.
        for hz, dbfs in ((14100.0, -14.6), (17602.3, -90.0), (20002.0, -60.0), (21400.0, -100.0), (30.0, -80.0)):
            with self.subTest(hz=hz, dbfs=dbfs):
                t = numpy.arange(int(spectrum.SECONDS * RATE)) / RATE
                spur = 10 ** (dbfs / 20) * numpy.sin(2 * numpy.pi * hz * t)
                result = spectrum.measure(played() + spur, RATE, FILE.tones)
                self.assertAlmostEqual(result.other[0], hz, delta=0.1)
                self.assertAlmostEqual(result.other[1], dbfs, delta=0.05)
                for change in self.changes(result).values():
                    self.assertAlmostEqual(change, 0.0, delta=0.01)

    def test_a_tone_above_the_cards_band_has_no_figure(self):
        tones = spectrum.FIXTURES["96k"].tones
        result = spectrum.measure(played(tones={1000: tones[1000], 20000: tones[20000]}), RATE, tones)
        self.assertEqual([hz for hz, heard, _ in result.tones if heard is None], [30000])

    def test_a_plain_resample_a_hair_fast_loses_the_top(self):
        # A deck at normal speed sent as 65537/65536 through a cubic interpolation: the fraction
        # sweeps all of [0, 1) every 1.5 s, and the top octave loses dBs.
        source = played(seconds=spectrum.SECONDS + 0.1)
        result = spectrum.measure(catmull_rom(source, 65537 / 65536)[:int(spectrum.SECONDS * RATE)], RATE,
                                  FILE.tones, 65537 / 65536)
        changes = self.changes(result)
        self.assertAlmostEqual(changes[1000], 0.0, delta=0.01)
        self.assertLess(changes[20000], -3.0)
        self.assertLess(changes[16000], -1.5)

    def test_a_plain_resample_to_a_faster_tempo_leaves_images(self):
        # 10 % fast through the same interpolation: the images of the top tones stand far above
        # -90 dBFS.
        source = played(seconds=spectrum.SECONDS * 1.1 + 0.1)
        result = spectrum.measure(catmull_rom(source, 1.1)[:int(spectrum.SECONDS * RATE)], RATE, FILE.tones, 1.1)
        self.assertGreater(result.other[1], -60)


class FixtureTest(unittest.TestCase):
    def test_each_file_holds_its_tones_at_their_levels(self):
        for key, fixture in spectrum.FIXTURES.items():
            with self.subTest(file=key):
                samples = fixture.samples()[:int(spectrum.SECONDS * fixture.rate)]
                self.assertLess(numpy.abs(fixture.samples()).max(), 1.0)
                # Judged at the file's own rate (the band searched as a 44.1 kHz card's).
                result = spectrum.measure(samples, fixture.rate, fixture.tones)
                for hz, _, change in result.tones:
                    self.assertAlmostEqual(change, 0.0, delta=0.001, msg=f"{hz} Hz")


if __name__ == "__main__":
    unittest.main()
