#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateBPM.h"
#include "Ambiro/SendMessages.h"
#include "LoaderFixtures.h"
#include "media/Movies.h"
#include "support/DrumPattern.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace Ambiro;
using namespace ambirotest;

constexpr int kRate = 44100;

struct Analysed {
    int32_t result = 0;
    std::vector<Message> messages;
    double bpm = 0;
};

// Runs the BPM analysis on a mono track of `samples` with the given settings.
Analysed Analyse(const std::vector<float>& samples, double fraction, bool stopOnEstimate) {
    Tracks tracks;
    const int32_t movie = OpenMovie(tracks.floats("song.wav", kRate, samples));
    MessageLog log;
    SongLoaderData record;
    record.job.FractionOfSongForBPM = fraction;
    record.job.StopBPMCalculationOnInitialEstimate = stopOnEstimate;
    Analysed analysed;
    analysed.result = CalculateBPM(record, movie);
    analysed.messages = log.take(record);
    analysed.bpm = record.results.FoundBPM;
    platform::media::DisposeMovie(movie);
    return analysed;
}

std::vector<float> Drums(double bpm, double seconds, double leadingSilence = 0.0) {
    testsupport::DrumPatternSpec pattern;
    pattern.bpm = bpm;
    pattern.sampleRate = kRate;
    pattern.seconds = seconds;
    pattern.leadingSilence = leadingSilence;
    pattern.seed = 3;
    return testsupport::DrumPattern(pattern);
}

Message BlockProgress(uint32_t fed) {
    return Message{kSongLoaderMessage_Progress, Progress::kBPMBlock, fed, 0.0, 0};
}

// The stage messages of a run, progress left out.
std::vector<Message> StagesOf(const std::vector<Message>& messages) {
    std::vector<Message> stages;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(stages),
                 [](const Message& m) { return m.type != kSongLoaderMessage_Progress; });
    return stages;
}

size_t ProgressCount(const std::vector<Message>& messages) {
    return size_t(std::count_if(messages.begin(), messages.end(),
                                [](const Message& m) { return m.type == kSongLoaderMessage_Progress; }));
}

TEST(CalculateBPM, FindsTheTempoOfADrumPattern) {
    const Analysed run = Analyse(Drums(128, 30, 1.0), 1.0, false);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_NEAR(run.bpm, 128.0, 128.0 * 0.02);
    // Every block of the whole song is fed (30 s, a second of it silence: 323 blocks), with
    // the tracker's estimate once among them, then stages 18, 19 and 20.
    ASSERT_EQ(ProgressCount(run.messages), 323u);
    const std::vector<Message> stages = StagesOf(run.messages);
    ASSERT_EQ(stages.size(), 4u);
    const double estimate = stages[0].value;
    EXPECT_EQ(stages[0], StageMessage(Stage::kInitialEstimate, estimate));
    EXPECT_NEAR(estimate, 64.0, 64.0 * 0.02); // the tracker's tempo values are half the BPM
    EXPECT_EQ(stages[1], StageMessage(Stage::kAllAudioFed));
    EXPECT_EQ(stages[2], StageMessage(Stage::kPreAnalysisFinished, double(2.0f * float(estimate))));
    EXPECT_EQ(stages[3], StageMessage(Stage::kFinalTempo, run.bpm));
    uint32_t fed = 0;
    for (const Message& m : run.messages)
        if (m.type == kSongLoaderMessage_Progress) {
            EXPECT_EQ(m, BlockProgress(fed));
            fed += 4096;
        }
}

TEST(CalculateBPM, StopsAtTheInitialEstimateWhenAsked) {
    const Analysed run = Analyse(Drums(128, 30), 1.0, true);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    ASSERT_FALSE(run.messages.empty());
    const Message& last = run.messages.back();
    EXPECT_EQ(last, StageMessage(Stage::kInitialEstimate, last.value));
    EXPECT_EQ(StagesOf(run.messages).size(), 1u);
    // The estimate is a tempo value, half the beats per minute: the BPM is twice it.
    EXPECT_EQ(run.bpm, double(2.0f * float(last.value)));
    EXPECT_NEAR(run.bpm, 128.0, 128.0 * 0.02);
    // It stopped at the first block with an estimate: 24 s after the first beat.
    EXPECT_LT(ProgressCount(run.messages), size_t(25 * kRate / 4096));
}

TEST(CalculateBPM, FractionZeroFeedsNoBlock) {
    const Analysed run = Analyse(Drums(128, 5), 0.0, false);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_EQ(run.messages, (std::vector<Message>{StageMessage(Stage::kAllAudioFed),
                                                  StageMessage(Stage::kPreAnalysisFinished, 0.0),
                                                  StageMessage(Stage::kFinalTempo, 0.0)}));
    EXPECT_EQ(run.bpm, 0.0);
}

TEST(CalculateBPM, FeedsTheFractionOfTheWholeSeconds) {
    // 30.9 s at 44,100 Hz with half the song: blocks while fewer than 661,500 frames
    // (half of 30 whole seconds) have been fed: 162 blocks.
    const Analysed run = Analyse(Drums(128, 30.9), 0.5, false);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_EQ(ProgressCount(run.messages), 162u);
}

TEST(CalculateBPM, WithoutBeatMarksTheTempoStaysUnknown) {
    // One click, then silence: the tracker estimates 0 once (not on every block after
    // it is ready) and finds no beat mark.
    std::vector<float> click(size_t(kRate) * 30, 0.0f);
    std::fill_n(click.begin() + kRate, 200, 0.8f);
    const Analysed run = Analyse(click, 1.0, false);
    EXPECT_EQ(run.result, kAmbiroNoErr);
    EXPECT_EQ(StagesOf(run.messages), (std::vector<Message>{StageMessage(Stage::kInitialEstimate, 0.0),
                                                            StageMessage(Stage::kAllAudioFed),
                                                            StageMessage(Stage::kPreAnalysisFinished, 0.0),
                                                            StageMessage(Stage::kFinalTempo, 0.0)}));
    EXPECT_EQ(run.bpm, 0.0);
}

} // namespace
