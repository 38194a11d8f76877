// A pitch-kept deck's two movies on one device: the cue, slaved to the master at its own rate 1,
// plays the master's stretch; its own inserts act on it alone; when it stops being alike it
// plays through a stretcher of its own, without a gap.
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace media = platform::media;
using namespace playbacktest;

namespace {
namespace sharedstretch { // its own names in a unity batch

constexpr uint32_t N = media::kLabelNone, M = media::kLabelMono;
constexpr int32_t kBuffer = 256;

// Multiplies what passes through by `gain`.
struct GainInsert {
    float gain;
    media::TrackInsert callbacks() {
        media::TrackInsert insert;
        insert.userData = this;
        insert.process = [](void* user, uint32_t frames, uint32_t channels, const float* const* in,
                            float* const* out) {
            const float g = static_cast<GainInsert*>(user)->gain;
            for (uint32_t c = 0; c < channels; ++c)
                for (uint32_t i = 0; i < frames; ++i)
                    out[c][i] = g * in[c][i];
            return int32_t(0);
        };
        return insert;
    }
};

// The master on channel 0, the cue on channel 1, both keeping their pitch.
class SharedStretch : public ::testing::Test {
protected:
    void SetUp() override {
        const auto file = ToneFile("shared.wav", {330.0}, 4);
        master_ = Movie(file, true);
        cue_ = Movie(file, true);
        SetLabels(master_, {M, N});
        SetLabels(cue_, {N, M});
        int32_t timeBase = 0;
        ASSERT_EQ(media::GetMovieTimeBase(master_, &timeBase), 0);
        ASSERT_EQ(media::SetMovieMasterTimeBase(cue_, timeBase), 0);
    }
    // Renders at a rate that moves every buffer, as a tempo slider does.
    std::vector<std::vector<float>> Play(int32_t buffers, int first = 0) {
        std::vector<std::vector<float>> out(2);
        for (int b = 0; b < buffers; ++b) {
            const double rate = 1.0 + 0.06 * std::sin(0.05 * (first + b) + 0.5);
            EXPECT_EQ(media::SetMovieRate(master_, int32_t(rate * 65536)), 0);
            const auto part = Render(kBuffer);
            for (size_t c = 0; c < 2; ++c)
                out[c].insert(out[c].end(), part[c].begin(), part[c].end());
        }
        return out;
    }

    Movie master_;
    Movie cue_;
};

void SetSeconds(int32_t movie, double seconds) {
    ASSERT_EQ(media::SetMovieTimeScale(movie, kRate), 0);
    ASSERT_EQ(media::SetMovieTimeValue(movie, int64_t(seconds * kRate)), 0);
}

// The largest step between neighbouring samples.
double LargestStep(const std::vector<float>& x) {
    double largest = 0;
    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max(largest, double(std::abs(x[i] - x[i - 1])));
    return largest;
}

TEST_F(SharedStretch, ACueStartedMidwayIsSampleIdenticalToItsMasterAndMovesWithIt) {
    Play(40); // the master's stretcher well into its stream
    ASSERT_EQ(media::StartMovie(cue_), 0);
    auto out = Play(120, 40);
    // A stretcher of its own, started now, would differ from one that has run all along.
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], out[0][i]) << "frame " << i;
    EXPECT_GT(Rms(out[1]), 0.1);

    SetSeconds(master_, 2.0); // a cue jump
    out = Play(40, 160);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], out[0][i]) << "after the jump, frame " << i;
}

TEST_F(SharedStretch, InsertsActOnlyOnTheirOwnMovie) {
    GainInsert masterGain{0.25f}, cueGain{0.5f};
    ASSERT_EQ(media::RegisterTrackInsert(master_, 1, masterGain.callbacks()), 0);
    ASSERT_EQ(media::StartMovie(cue_), 0);
    Play(4);
    ASSERT_EQ(media::RegisterTrackInsert(cue_, 1, cueGain.callbacks()), 0);
    const auto out = Play(60, 4);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], 2.0f * out[0][i]) << "frame " << i;
    EXPECT_GT(Rms(out[0]), 0.03);
}

TEST_F(SharedStretch, ACueThatStopsBeingAlikePlaysOnWithoutAGapAndRejoinsAtTheNextJump) {
    ASSERT_EQ(media::StartMovie(cue_), 0);
    auto out = Play(40);
    const double steady = LargestStep(out[1]);

    // Its own pitch: it can no longer take the master's sound.
    ASSERT_EQ(media::SetMoviePitch(cue_, 100.0f), 0);
    out = Play(80, 40);
    size_t differing = 0;
    for (size_t i = 0; i < out[0].size(); ++i)
        differing += out[1][i] != out[0][i];
    EXPECT_GT(differing, out[0].size() / 2);
    EXPECT_GT(Rms(std::vector<float>(out[1].begin(), out[1].begin() + 2 * kBuffer)), 0.1) << "no gap";
    EXPECT_GT(Rms(out[1]), 0.1);
    EXPECT_LT(Frequency(out[1], out[1].size() / 2) / Frequency(out[0], out[0].size() / 2), 1.07);
    EXPECT_GT(Frequency(out[1], out[1].size() / 2) / Frequency(out[0], out[0].size() / 2), 1.05);

    // Alike again: it goes on with its own stretcher until the next jump, then shares.
    ASSERT_EQ(media::SetMoviePitch(cue_, 0.0f), 0);
    out = Play(20, 120);
    EXPECT_LT(LargestStep(out[1]), 1.5 * steady);
    SetSeconds(master_, 1.0);
    out = Play(40, 140);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], out[0][i]) << "frame " << i;
}

} // namespace sharedstretch
} // namespace
