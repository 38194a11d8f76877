// Rubber Band's chunks lent ahead to the worker: what plays is the same whoever works a chunk,
// and a chunk the worker has not finished plays silence and is counted, never waited for.
#include "media/RubberBandTimeStretcher.h"
#include "media/StretchAhead.h"
#include "support/realtime/RealTimeGuard.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform::media;

namespace {

constexpr int32_t kPassFrames = 256;

EditList Noise(int frames) {
    std::vector<float> plane(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n)
        plane[size_t(n)] = float(int64_t(n) * 7919 % 2001 - 1000) * 1e-4f;
    auto pcm = std::make_shared<const PcmBuffer>(44100, std::vector<std::vector<float>>{plane});
    return EditList({Segment{frames, pcm, 0}});
}

std::vector<float> Pass(RubberBandTimeStretcher& stretcher, SourceReader& reader, double tempo) {
    std::vector<float> out(kPassFrames, 1.0f);
    float* planes[] = {out.data()};
    rtguard::RealTimeScope realTime;
    stretcher.process(reader, tempo, 1.0, planes, kPassFrames);
    return out;
}

// A stretcher that lends ahead, playing ten seconds of noise from their start.
struct LendingStretcher {
    const EditList noise = Noise(10 * 44100);
    RubberBandTimeStretcher stretcher{44100, 1, 0x20};
    SourceReader reader;

    LendingStretcher() {
        stretcher.setLendsAhead(true);
        reader.start(&noise, 1, 0, 1, false);
        stretcher.reset(reader, 0);
    }
};

void WaitForTheWorker(const RubberBandTimeStretcher& stretcher) {
    while (StretchAhead::LentForTest(stretcher.aheadSlot()))
        std::this_thread::yield();
}

void WaitForTheClaim(const RubberBandTimeStretcher& stretcher) {
    while (!StretchAhead::ClaimedForTest(stretcher.aheadSlot()))
        std::this_thread::yield();
}

TEST(StretchAhead, LentChunksPlayWhatChunksWorkedInlinePlay) {
    // Chunks by turns worked by the worker, taken back by the next pass before it claimed them,
    // and taken back by another thread (settled), across resets: the sound is the inline
    // stretcher's, sample for sample, with no late block.
    const EditList noise = Noise(10 * 44100);
    RubberBandTimeStretcher lending(44100, 1, 0x20), inline_(44100, 1, 0x20);
    lending.setLendsAhead(true);
    ASSERT_NE(lending.aheadSlot(), StretchAhead::kNoSlot);
    SourceReader lendingReader, inlineReader;
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    for (const int64_t head : {0, 3 * 44100}) {
        lendingReader.start(&noise, 1, head, 1, false);
        inlineReader.start(&noise, 1, head, 1, false);
        lending.reset(lendingReader, 0);
        inline_.reset(inlineReader, 0);
        for (int pass = 0; pass < 300; ++pass) {
            SCOPED_TRACE(testing::Message() << "from " << head << ", pass " << pass);
            if (pass % 3 == 2) // this pass lends, the worker claims nothing: the next takes it back
                StretchAhead::PauseClaimsForTest(true);
            const auto lent = Pass(lending, lendingReader, 1.05);
            ASSERT_EQ(lent, Pass(inline_, inlineReader, 1.05));
            if (pass % 3 == 0) {
                StretchAhead::PauseClaimsForTest(false);
                lending.settle(); // by whichever gets it first: the worker, or this thread
            } else if (pass % 3 == 1) {
                WaitForTheWorker(lending);
            }
        }
    }
    StretchAhead::PauseClaimsForTest(false);
    EXPECT_EQ(StretchAhead::LateBlocks(), lateBefore);
}

TEST(StretchAhead, AChunkTheWorkerHasNotFinishedPlaysSilenceAndIsCountedAndAResetWaitsForIt) {
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    StretchAhead::HoldClaimedForTest(true);
    const auto first = Pass(stretcher, reader, 1.0);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](float x) { return x != 0.0f; }));
    WaitForTheClaim(stretcher);

    // What the ring holds plays out, then each pass that it cannot fill is silent at its end
    // and counted.
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    uint64_t short_ = 0;
    for (int pass = 0; pass < 6; ++pass) {
        const auto out = Pass(stretcher, reader, 1.0);
        if (out.back() == 0.0f && out[kPassFrames - 2] == 0.0f)
            ++short_;
    }
    EXPECT_GE(short_, 3u) << "the ring holds less than three passes";
    EXPECT_EQ(StretchAhead::LateBlocks() - lateBefore, short_);

    // A reset meanwhile waits for the worker: silence and counted until it is done, then the
    // new place plays from its first frame.
    reader.start(&noise, 1, 44100, 1, false);
    stretcher.reset(reader, 0);
    const auto waiting = Pass(stretcher, reader, 1.0);
    EXPECT_TRUE(std::all_of(waiting.begin(), waiting.end(), [](float x) { return x == 0.0f; }));
    EXPECT_EQ(StretchAhead::LateBlocks() - lateBefore, short_ + 1);
    StretchAhead::HoldClaimedForTest(false);
    WaitForTheWorker(stretcher);

    RubberBandTimeStretcher fresh(44100, 1, 0x20);
    SourceReader freshReader;
    freshReader.start(&noise, 1, 44100, 1, false);
    fresh.reset(freshReader, 0);
    EXPECT_EQ(Pass(stretcher, reader, 1.0), Pass(fresh, freshReader, 1.0));
}

TEST(StretchAhead, APassRightAfterAnotherIsFullWhileTheWorkerIsStillOnItsChunk) {
    // A device that asks for two passes in one period of its own gives the worker no time
    // between them: the second plays from the ring, whole, whatever the worker does meanwhile.
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    for (int pass = 0; pass < 40; ++pass) {
        SCOPED_TRACE(testing::Message() << "pair " << pass);
        StretchAhead::HoldClaimedForTest(true);
        Pass(stretcher, reader, pass % 2 ? 0.9 : 1.1);
        if (StretchAhead::LentForTest(stretcher.aheadSlot()))
            WaitForTheClaim(stretcher);
        const auto second = Pass(stretcher, reader, pass % 2 ? 0.9 : 1.1);
        const bool full = second.back() != 0.0f;
        StretchAhead::HoldClaimedForTest(false);
        WaitForTheWorker(stretcher);
        ASSERT_TRUE(full);
    }
    EXPECT_EQ(StretchAhead::LateBlocks(), lateBefore);
}

TEST(StretchAhead, APrimedStartsFirstPassReadsNothingAndPlaysWhatAnInlineStartPlays) {
    // A seek or a start primed off the audio thread fills the ring for its first pass: that
    // pass only copies (a burst of chunks when four decks jump at once otherwise), and the sound
    // is the same as a stretcher started inline.
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    reader.start(&noise, 1, 44100, 1, false);
    stretcher.reset(reader, 0);
    stretcher.primeStart(reader, 1.0, 1.0);
    const int64_t primedHead = reader.head();

    RubberBandTimeStretcher inline_(44100, 1, 0x20);
    SourceReader inlineReader;
    inlineReader.start(&noise, 1, 44100, 1, false);
    inline_.reset(inlineReader, 0);
    EXPECT_EQ(Pass(stretcher, reader, 1.0), Pass(inline_, inlineReader, 1.0));
    EXPECT_EQ(reader.head(), primedHead);
    for (int pass = 0; pass < 20; ++pass) {
        stretcher.settle();
        ASSERT_EQ(Pass(stretcher, reader, 1.0), Pass(inline_, inlineReader, 1.0)) << "pass " << pass;
    }
}

} // namespace
