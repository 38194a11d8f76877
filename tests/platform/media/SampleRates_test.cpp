// Files at every rate a DJ's collection holds, played through a movie on the virtual device
// (44.1 kHz) at normal speed and at the tempo fader's top, with and without pitch lock (as a deck
// sets them: the pitch follows the rate in cents when the lock is off): each output block holds
// the file's tone, whole, from the file's first frame to its last.
#include "MediaFixtures.h"
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "support/ToneBlocks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace media = platform::media;
using namespace playbacktest;

namespace {

constexpr double kFileSeconds = 2.5; // decoded whole at the open at every rate
constexpr double kTopTempo = 1.10;   // the tempo fader's top: +10 %
// Tones that no 20 ms block or jump of a few milliseconds holds a whole number of periods of.
constexpr double kLeftHz = 441.7, kRightHz = 1031.3;
// Rubber Band's window builds up over its first 40 ms and dies away over its last.
constexpr double kStretchEdgeSeconds = 0.040;
// A band-limited conversion rings where the file's tone starts and stops at full level: for the
// length of its filter's half (143 frames of the file).
constexpr double kConversionEdgeFrames = 143;

struct Play {
    int fileRate;
    double tempo;
    bool pitchLock;
};

std::string Name(const ::testing::TestParamInfo<Play>& info) {
    const Play& p = info.param;
    return std::to_string(p.fileRate) + (p.tempo == 1.0 ? "_normal" : "_top") +
           (p.pitchLock ? "_locked" : "_free");
}

class SampleRates : public ::testing::TestWithParam<Play> {};

TEST_P(SampleRates, EveryBlockHoldsTheFilesToneFromItsFirstFrameToItsLast) {
    const Play& p = GetParam();
    const auto file = mediatest::TheFixtures().path("rate-" + std::to_string(p.fileRate) + ".wav");
    testsupport::WriteToneWav(file, p.fileRate, {kLeftHz, kRightHz}, kFileSeconds, 0.5);
    Movie movie(file, true);
    ASSERT_EQ(media::SetMoviePitch(movie, p.pitchLock ? 0.0f : float(1200.0 * std::log2(p.tempo))), 0);
    ASSERT_EQ(media::SetMovieRate(movie, int32_t(std::lround(p.tempo * 65536))), 0);
    const double rate = std::lround(p.tempo * 65536) / 65536.0;
    const double expected = kFileSeconds / rate; // seconds it plays
    const auto out = RenderInBuffers(int32_t((expected + 0.5) * kRate), 256);
    const double pitch = p.pitchLock ? 1.0 : rate;
    const bool stretched = pitch != rate; // Rubber Band's, not a plain resample
    const double hz[] = {kLeftHz * pitch, kRightHz * pitch};
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c == 0 ? "left" : "right");
        const double edge = stretched ? kStretchEdgeSeconds : kConversionEdgeFrames / p.fileRate;
        const auto j = testsupport::JudgeTone(out[c], kRate, hz[c], edge);
        EXPECT_EQ(j.damagedBlocks, 0)
            << j.firstDamage << "; worst residue " << j.worstResidue << " in " << j.blocks << " blocks";
        EXPECT_EQ(j.silentRuns, 0) << j.firstDamage;
        EXPECT_LT(j.soundStart, 3u) << "the sound starts at once (the sine's first sample is 0)";
        // The file's sine starts at phase 0: a start late in the file shows as a phase.
        EXPECT_NEAR(j.startPhase, 0.0, 0.5) << "the first frame played is the file's first";
        EXPECT_NEAR(double(j.soundEnd) / kRate, expected, 0.020) << "plays its whole length";
    }
}

INSTANTIATE_TEST_SUITE_P(MoviePlayback, SampleRates,
                         ::testing::Values(Play{8000, 1.0, false}, Play{8000, kTopTempo, false},
                                           Play{8000, kTopTempo, true}, Play{44100, 1.0, false},
                                           Play{44100, kTopTempo, false}, Play{44100, kTopTempo, true},
                                           Play{48000, 1.0, false}, Play{48000, kTopTempo, false},
                                           Play{48000, kTopTempo, true}, Play{96000, 1.0, false},
                                           Play{96000, kTopTempo, false}, Play{96000, kTopTempo, true},
                                           Play{192000, 1.0, false}, Play{192000, kTopTempo, false},
                                           Play{192000, kTopTempo, true}),
                         Name);

} // namespace
