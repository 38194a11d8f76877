/*
 * Runs the start point, auto gain and BPM analyses on a record that was cancelled beforehand, and
 * checks that each returns kAmbiroCancelled, sends no message and leaves its result at the unset
 * value. A table pairs each analysis with a pointer to the result member it would fill, so one
 * loop covers them all on a single shared movie.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateAutoGain.h"
#include "Ambiro/CalculateBPM.h"
#include "Ambiro/CalculateStartPoint.h"
#include "LoaderFixtures.h"
#include "media/Movies.h"

#include <gtest/gtest.h>

namespace {

using namespace Ambiro;
using namespace ambirotest;

// A cancelled load (its SongLoader is being destroyed) stops every analysis at its next
// block: no message, no result.
TEST(Analyses, ACancelledLoadStopsEachAnalysisWithoutAMessage) {
    // The lambdas fix the third argument at 5, which gives them the two-parameter signature
    // CalculateBPM already has.
    const struct {
        const char* name;
        int32_t (*run)(SongLoaderData& record, int32_t movie);
        double SongLoaderResults::*result;
        double unset;
    } analyses[] = {
        {"start point", [](SongLoaderData& r, int32_t m) { return CalculateStartPoint(r, m, 5); },
         &SongLoaderResults::FoundStartPoint, -1.0},
        {"auto gain", [](SongLoaderData& r, int32_t m) { return CalculateAutoGain(r, m, 5); },
         &SongLoaderResults::FoundAutoGain, -1.0},
        {"BPM", CalculateBPM, &SongLoaderResults::FoundBPM, 0.0},
    };
    Tracks tracks;
    const int32_t movie = OpenMovie(tracks.tone("tone.wav", ToneSpec{44100, 20000, 10 * 44100, 0.5, 441.0}));
    for (const auto& analysis : analyses) {
        SCOPED_TRACE(analysis.name);
        MessageLog log;
        SongLoaderData record;
        record.cancel();
        EXPECT_EQ(analysis.run(record, movie), kAmbiroCancelled);
        EXPECT_TRUE(log.take(record).empty());
        // Unset is -1.0 for start point and auto gain, but 0.0 for BPM.
        EXPECT_EQ(record.results.*analysis.result, analysis.unset);
    }
    platform::media::DisposeMovie(movie);
}

} // namespace
