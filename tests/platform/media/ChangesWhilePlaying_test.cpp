// Changes to a playing pitch-kept movie: its stretcher for the change is primed off the audio
// thread; the sound runs on with no step larger than the tone's own and no silence.
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/Tracks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace media = platform::media;
using namespace playbacktest;

namespace {
namespace changeswhileplaying { // its own names in a unity batch

constexpr int32_t kBuffer = 256;

double LargestStep(const std::vector<float>& x) {
    double largest = 0;
    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max(largest, double(std::abs(x[i] - x[i - 1])));
    return largest;
}

// The quietest stretch of `window` frames, as RMS.
double QuietestWindow(const std::vector<float>& x, size_t window) {
    double quietest = 1e9;
    for (size_t from = 0; from + window <= x.size(); from += window / 4)
        quietest = std::min(quietest,
                            Rms(std::vector<float>(x.begin() + long(from), x.begin() + long(from + window))));
    return quietest;
}

struct Change {
    const char* name;
    double rateBefore;
    std::function<void(int32_t movie)> apply;
};

TEST(ChangesWhilePlaying, APitchKeptMovieRunsOnWithoutAStepOrAGap) {
    const auto file = ToneFile("changes.wav", {330.0}, 8);
    const auto rate = [](double r) { return int32_t(std::lround(r * 65536)); }; // 16.16
    const Change changes[] = {
        {"first nudge from exactly normal speed", 1.0,
         [&](int32_t m) { media::SetMovieRate(m, rate(1.03)); }},
        {"a nudge down", 1.0, [&](int32_t m) { media::SetMovieRate(m, rate(0.97)); }},
        {"direction", 1.04, [&](int32_t m) { media::SetMovieRate(m, rate(-1.04)); }},
        {"loop on", 1.04, [](int32_t m) { media::SetMovieLooping(m, true); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Movie movie(file, true);
        media::SetMovieTimeScale(movie, kRate);
        media::SetMovieTimeValue(movie, 2 * kRate);
        media::SetMovieRate(movie, rate(change.rateBefore));
        const auto before = RenderInBuffers(40 * kBuffer, kBuffer);
        const double steady =
            LargestStep(std::vector<float>(before[0].begin() + 20 * kBuffer, before[0].end()));
        change.apply(movie);
        const auto after = RenderInBuffers(40 * kBuffer, kBuffer);
        std::vector<float> joined(before[0].begin() + 20 * kBuffer, before[0].end());
        joined.insert(joined.end(), after[0].begin(), after[0].end());
        EXPECT_LT(LargestStep(joined), 1.2 * steady); // the stretch's own ripple, against a pure tone
        EXPECT_GT(QuietestWindow(joined, 128), 0.25);
        EXPECT_NEAR(Frequency(after[0], after[0].size() / 2), 330.0, 2.0) << "the pitch is kept";
    }
}

TEST(ChangesWhilePlaying, ASeekPlaysFromItsPlaceInTheNextBuffer) {
    const auto file = ToneFile("seek.wav", {220.0}, 3);
    Movie movie(file, true);
    media::SetMovieRate(movie, int32_t(1.05 * 65536));
    RenderInBuffers(20 * kBuffer, kBuffer);
    media::SetMovieTimeScale(movie, kRate);
    media::SetMovieTimeValue(movie, kRate / 2);
    const auto out = RenderInBuffers(8 * kBuffer, kBuffer);
    EXPECT_GT(QuietestWindow(out[0], 128), 0.25) << "no silence";
    EXPECT_NEAR(Frequency(out[0]), 220.0, 2.0);
    EXPECT_NEAR(Seconds(movie), 0.5 + 8.0 * kBuffer * 1.05 / kRate, 0.002);
}

// A volume change gives the player its sound again. One that comes between a change primed off
// the audio thread and the next pass must leave that prime to be taken: a pass that primes the
// stretcher itself works a burst of chunks (seeks every 50 ms under a moving fader did that).
TEST(ChangesWhilePlaying, AVolumeChangeKeepsAStretcherPrimedOffTheAudioThread) {
    const auto file = ToneFile("primed.wav", {220.0}, 4);
    const int32_t rate = int32_t(1.05 * 65536);
    struct Case {
        const char* name;
        bool playing;      // playing before the change, else stopped
        bool prerolled;    // the change primes a stretcher off the audio thread
        uint64_t inPasses; // starts the passes then primed themselves
    };
    const Case cases[] = {
        {"a seek while playing", true, true, 0},
        {"a preroll, then a start", false, true, 0},
        {"a start with no preroll primes in its first pass", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movie movie(file, true);
        media::SetMovieTimeScale(movie, kRate);
        if (c.playing) {
            media::SetMovieRate(movie, rate);
            RenderInBuffers(20 * kBuffer, kBuffer);
        }
        const uint64_t before = media::RubberBandTimeStretcher::PrimedInPasses();
        if (c.playing)
            media::SetMovieTimeValue(movie, kRate / 2);
        else if (c.prerolled)
            media::PrerollMovie(movie, kRate / 2, rate);
        else
            media::SetMovieTimeValue(movie, kRate / 2);
        media::SetMovieVolume(movie, 200);
        int32_t track = 0;
        ASSERT_EQ(media::GetMovieIndTrack(movie, 1, &track), 0);
        media::SetTrackVolume(track, 300);
        if (!c.playing)
            media::SetMovieRate(movie, rate);
        const auto out = RenderInBuffers(8 * kBuffer, kBuffer);
        EXPECT_EQ(media::RubberBandTimeStretcher::PrimedInPasses() - before, c.inPasses);
        EXPECT_GT(QuietestWindow(out[0], 128), 0.25) << "no silence";
        EXPECT_NEAR(Frequency(out[0]), 220.0, 2.0);
    }
}

} // namespace changeswhileplaying
} // namespace
