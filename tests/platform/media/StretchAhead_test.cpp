// Rubber Band's chunks lent ahead to the worker: what plays is the same whoever works a chunk;
// frames a chunk the worker has not finished cannot give are owed and counted, never waited
// for, and a player plays a plain resample in their place.
#include "media/MoviePlayer.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/StretchAhead.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"
#include "support/WaitUntil.h"
#include "support/realtime/RealTimeGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform::media;
using platform::audio::DeviceMixer;
using platform::audio::OpenDevice;

namespace {

constexpr int32_t kPassFrames = 256;

EditList Noise(int frames) {
    std::vector<float> plane(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n)
        plane[size_t(n)] = float(int64_t(n) * 7919 % 2001 - 1000) * 1e-4f;
    auto pcm = std::make_shared<const PcmBuffer>(44100, std::vector<std::vector<float>>{plane});
    return EditList({Segment{frames, pcm, 0}});
}

// A pass's frames, and how many of them the stretcher made (the rest are left as they were: 1).
struct Made {
    std::vector<float> frames;
    int32_t made = 0;
};

Made PassMade(RubberBandTimeStretcher& stretcher, SourceReader& reader, double tempo) {
    Made pass{std::vector<float>(kPassFrames, 1.0f)};
    float* planes[] = {pass.frames.data()};
    rtguard::RealTimeScope realTime;
    pass.made = stretcher.process(reader, tempo, 1.0, planes, kPassFrames);
    return pass;
}

std::vector<float> Pass(RubberBandTimeStretcher& stretcher, SourceReader& reader, double tempo) {
    Made pass = PassMade(stretcher, reader, tempo);
    EXPECT_EQ(pass.made, kPassFrames);
    return std::move(pass.frames);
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

// A stretcher that works its chunks inline, playing the same noise from its start: what a
// lending one must sound like.
struct InlineStretcher {
    RubberBandTimeStretcher stretcher{44100, 1, 0x20};
    SourceReader reader;

    explicit InlineStretcher(const EditList& noise) {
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

// For a stretcher whose slot the test cannot see (one a player owns), any slot will do: the
// waits give up after ten seconds (a sanitized build on a busy machine is slow).
bool SomeSlot(bool (*is)(int32_t)) {
    for (int32_t slot = 0; slot < StretchAhead::kSlots; ++slot)
        if (is(slot))
            return true;
    return false;
}

bool SomeLent() {
    return SomeSlot(StretchAhead::LentForTest);
}

bool WaitUntilNoneLent() {
    return testsupport::WaitUntil([] { return !SomeLent(); }, std::chrono::seconds(10));
}

bool WaitForSomeClaim() {
    return testsupport::WaitUntil([] { return SomeSlot(StretchAhead::ClaimedForTest); },
                                  std::chrono::seconds(10));
}

// A pitch-kept deck playing ten seconds of a 441 Hz tone at 1.05 on the null device, which a
// clock paces: its stretchers lend ahead. The worker is let go at the end.
struct PitchKeptDeck {
    std::shared_ptr<OpenDevice> device =
        std::make_shared<OpenDevice>(1, std::make_unique<DeviceMixer>(1, 44100)); // the null device
    std::shared_ptr<MoviePlayer> player = std::make_shared<MoviePlayer>(device, true);
    std::vector<float> out = std::vector<float>(kPassFrames);

    PitchKeptDeck() {
        const auto frames = int32_t(10 * 44100);
        std::vector<float> tone(static_cast<size_t>(frames));
        for (int32_t n = 0; n < frames; ++n)
            tone[size_t(n)] = 0.5f * float(std::sin(2 * M_PI * 441 * n / 44100.0));
        auto pcm = std::make_shared<const PcmBuffer>(44100, std::vector<std::vector<float>>{tone});
        player->setSound(std::make_shared<const EditList>(std::vector<Segment>{Segment{frames, pcm, 0}}), 1,
                         44100);
        player->setRate(1.05);
    }
    ~PitchKeptDeck() {
        StretchAhead::HoldClaimedForTest(false);
        player->shutDown();
    }
    PitchKeptDeck(const PitchKeptDeck&) = delete;
    PitchKeptDeck& operator=(const PitchKeptDeck&) = delete;

    // One pass into out, under the real-time guard.
    void render() {
        float* planes[] = {out.data()};
        rtguard::RealTimeScope realTime;
        device->mixer().render(planes, kPassFrames);
    }
    // The longest run of exact zeros in the last pass.
    int32_t longestSilence() const {
        int32_t run = 0, longest = 0;
        for (const float x : out) {
            run = x == 0.0f ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
    // Passes until the playing stretcher lends again: the worker claims that chunk and holds it.
    // Waiting for the claim keeps the next pass from taking the chunk back first on a slow machine.
    void holdTheWorkerOnItsNextChunk() {
        StretchAhead::HoldClaimedForTest(true);
        for (int pass = 0; !SomeLent(); ++pass) {
            ASSERT_LT(pass, 20) << "the player never lent a chunk";
            render();
        }
        ASSERT_TRUE(WaitForSomeClaim()) << "the worker never claimed the lent chunk";
    }
};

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

TEST(StretchAhead, AChunkTheWorkerHasNotClaimedStaysItsWhileTheRingHoldsTheNextPasses) {
    // The worker busy with other stretchers' chunks, or the device asking for passes back to
    // back after a late wake-up: a pass that takes its own back unclaimed plays from the ring
    // and lends it again, working nothing, for the runway's passes at least (1,024 frames: four
    // passes) and until the ring could not give the margin beyond its own frames; only then does
    // a pass work it. The sound is the inline stretcher's.
    constexpr int kRunwayPasses = 4;
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    InlineStretcher twin(noise);
    auto& [inline_, inlineReader] = twin;
    ASSERT_EQ(Pass(stretcher, reader, 1.05), Pass(inline_, inlineReader, 1.05));
    WaitForTheWorker(stretcher);
    StretchAhead::PauseClaimsForTest(true);
    const uint64_t workedBefore = RubberBandTimeStretcher::WorkedInPasses();
    // Passes after the one that lent the chunk that took it back and left it to the worker.
    int passesLeftToTheWorker = 0;
    bool lent = false;
    for (int pass = 0; RubberBandTimeStretcher::WorkedInPasses() == workedBefore; ++pass) {
        ASSERT_LT(pass, 20) << "no pass ever worked the chunk";
        ASSERT_EQ(Pass(stretcher, reader, 1.05), Pass(inline_, inlineReader, 1.05));
        if (!lent) {
            lent = StretchAhead::LentForTest(stretcher.aheadSlot());
        } else if (RubberBandTimeStretcher::WorkedInPasses() == workedBefore) {
            EXPECT_TRUE(StretchAhead::LentForTest(stretcher.aheadSlot())) << "pass " << pass;
            ++passesLeftToTheWorker;
        }
    }
    StretchAhead::PauseClaimsForTest(false);
    EXPECT_GE(passesLeftToTheWorker, kRunwayPasses);
    for (int pass = 0; pass < 20; ++pass) {
        stretcher.settle();
        ASSERT_EQ(Pass(stretcher, reader, 1.05), Pass(inline_, inlineReader, 1.05)) << "after, pass " << pass;
    }
}

TEST(StretchAhead, EveryLendLeavesTheWorkerTheMarginHoweverOftenTheChunkWasLentAgain) {
    // The worker busy elsewhere while a chunk is taken back and lent again, pass after pass; it
    // then claims the chunk right after one of those lends and takes long over it. The ring
    // still plays the margin's passes whole (1,024 frames: four passes) before one comes short.
    constexpr int kMarginPasses = 4;
    for (int relends = 0;; ++relends) {
        SCOPED_TRACE(testing::Message() << relends << " lends again");
        LendingStretcher lending;
        auto& [noise, stretcher, reader] = lending;
        Pass(stretcher, reader, 1.05);
        WaitForTheWorker(stretcher);
        StretchAhead::PauseClaimsForTest(true);
        StretchAhead::HoldClaimedForTest(true);
        const uint64_t workedBefore = RubberBandTimeStretcher::WorkedInPasses();
        int lends = -1; // the first pass that leaves it lent lends it; the later ones lend it again
        for (int pass = 0; lends < relends && RubberBandTimeStretcher::WorkedInPasses() == workedBefore;
             ++pass) {
            ASSERT_LT(pass, 20) << "the player never lent a chunk";
            Pass(stretcher, reader, 1.05);
            if (StretchAhead::LentForTest(stretcher.aheadSlot()))
                ++lends;
        }
        if (RubberBandTimeStretcher::WorkedInPasses() != workedBefore) {
            // A pass worked the chunk: it was lent again as often as the ring allowed.
            StretchAhead::HoldClaimedForTest(false);
            StretchAhead::PauseClaimsForTest(false);
            EXPECT_GE(relends, 1) << "never lent again";
            break;
        }
        StretchAhead::PauseClaimsForTest(false);
        WaitForTheClaim(stretcher);
        int whole = 0;
        while (PassMade(stretcher, reader, 1.05).made == kPassFrames && whole <= 20)
            ++whole;
        StretchAhead::HoldClaimedForTest(false);
        stretcher.settle();
        EXPECT_GE(whole, kMarginPasses);
    }
}

TEST(StretchAhead, FramesAChunkTheWorkerHasNotFinishedCannotGiveAreOwedAndSkippedOnceItIsBack) {
    // The ring plays out, then each pass it cannot fill makes what it holds, says so and is
    // counted; once the worker is back the frames owed are skipped: what the stretcher makes is
    // the inline stretcher's sound at the same output frames, so that it stays at the position.
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    InlineStretcher twin(noise);
    auto& [inline_, inlineReader] = twin;
    StretchAhead::HoldClaimedForTest(true);
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    uint64_t short_ = 0;
    for (int pass = 0; pass < 30; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        if (pass == 8) {
            StretchAhead::HoldClaimedForTest(false);
            WaitForTheWorker(stretcher);
        }
        const Made lent = PassMade(stretcher, reader, 1.0);
        const auto expected = Pass(inline_, inlineReader, 1.0);
        ASSERT_TRUE(std::equal(lent.frames.begin(), lent.frames.begin() + lent.made, expected.begin()));
        if (lent.made < kPassFrames)
            ++short_;
        if (pass == 0)
            WaitForTheClaim(stretcher);
        if (pass >= 8) {
            EXPECT_EQ(lent.made, kPassFrames) << "the worker is back";
            stretcher.settle();
        }
    }
    EXPECT_GE(short_, 3u) << "the ring holds less than three passes";
    EXPECT_EQ(StretchAhead::LateBlocks() - lateBefore, short_);
}

TEST(StretchAhead, AResetWhileTheWorkerIsOnAChunkWaitsForItAndOwesWhatThePassesMeanwhileAsked) {
    LendingStretcher lending;
    auto& [noise, stretcher, reader] = lending;
    StretchAhead::HoldClaimedForTest(true);
    Pass(stretcher, reader, 1.0);
    WaitForTheClaim(stretcher);
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    reader.start(&noise, 1, 44100, 1, false);
    stretcher.reset(reader, 0);
    EXPECT_EQ(PassMade(stretcher, reader, 1.0).made, 0) << "nothing of the new place yet";
    EXPECT_EQ(StretchAhead::LateBlocks() - lateBefore, 1u);
    StretchAhead::HoldClaimedForTest(false);
    WaitForTheWorker(stretcher);

    // Back, it plays the new place from the frame after the pass it owes.
    RubberBandTimeStretcher fresh(44100, 1, 0x20);
    SourceReader freshReader;
    freshReader.start(&noise, 1, 44100, 1, false);
    fresh.reset(freshReader, 0);
    Pass(fresh, freshReader, 1.0);
    EXPECT_EQ(Pass(stretcher, reader, 1.0), Pass(fresh, freshReader, 1.0));
}

TEST(StretchAhead, APlayerWhoseStretcherIsLatePlaysEveryPassWholeAndAtItsLevel) {
    // The worker held back for forty passes: a plain resample plays in place of what the
    // stretcher owes, with no frame of silence, and the stretcher takes over again once the
    // worker is back.
    PitchKeptDeck deck;
    deck.render();
    ASSERT_TRUE(WaitUntilNoneLent()) << "the worker never gave the first chunk back";
    ASSERT_NO_FATAL_FAILURE(deck.holdTheWorkerOnItsNextChunk());
    const uint64_t lateBefore = StretchAhead::LateBlocks();
    double allSquares = 0;
    for (int pass = 0; pass < 80; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        if (pass == 40)
            StretchAhead::HoldClaimedForTest(false);
        deck.render();
        ASSERT_LT(deck.longestSilence(), 3) << "silence";
        double squares = 0;
        for (const float x : deck.out)
            squares += double(x) * x;
        // A tone of 0.5 is 0.35 RMS; a fade between the stand-in and the stretcher, which plays
        // it at another pitch, may lower a pass's for a moment.
        ASSERT_GT(std::sqrt(squares / kPassFrames), 0.1);
        allSquares += squares;
        if (pass == 39) {
            EXPECT_GE(StretchAhead::LateBlocks() - lateBefore, 20u) << "the worker was not late";
        }
    }
    EXPECT_NEAR(std::sqrt(allSquares / (80 * kPassFrames)), 0.5 / std::sqrt(2.0), 0.03);
}

TEST(StretchAhead, AChangeOfAPlayingDeckNeverWaitsForTheWorkerToGiveTheSpareStretcherBack) {
    // A seek, a turn of direction or a loop switched on primes the deck's spare stretcher on
    // the caller's thread (the main thread). The spare is the one the audio thread played before
    // the last seek, and its last chunk may still be with the worker, which a busy machine may
    // leave without a processor for a fifth of a second: the change goes on without waiting,
    // and the deck plays on whole.
    struct Change {
        const char* name;
        void (*make)(MoviePlayer&);
    };
    const Change changes[] = {
        {"a seek", [](MoviePlayer& player) { player.seek(2 * 44100); }},
        {"a turn of direction", [](MoviePlayer& player) { player.setRate(-1.05); }},
        {"a loop switched on", [](MoviePlayer& player) { player.setLooping(true); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        PitchKeptDeck deck;
        deck.render();
        ASSERT_TRUE(WaitUntilNoneLent()) << "the worker never gave the first chunk back";
        ASSERT_NO_FATAL_FAILURE(deck.holdTheWorkerOnItsNextChunk());
        deck.player->seek(44100); // the held stretcher becomes the spare
        for (int pass = 0; pass < 3; ++pass)
            deck.render();

        auto made = std::async(std::launch::async, [&] { change.make(*deck.player); });
        const bool returned = made.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!returned)
            StretchAhead::HoldClaimedForTest(false); // lets the change that waits go on
        made.wait();
        ASSERT_TRUE(returned) << "the change waited for the worker";
        for (int pass = 0; pass < 20; ++pass) {
            deck.render();
            ASSERT_LT(deck.longestSilence(), 3) << "silence in pass " << pass << " after the change";
        }

        // Once the worker gives the spare back, a seek primes it again: the audio thread starts
        // no stretcher in a pass.
        StretchAhead::HoldClaimedForTest(false);
        ASSERT_TRUE(WaitUntilNoneLent());
        const uint64_t primedInPasses = RubberBandTimeStretcher::PrimedInPasses();
        deck.player->seek(3 * 44100);
        for (int pass = 0; pass < 3; ++pass)
            deck.render();
        EXPECT_EQ(RubberBandTimeStretcher::PrimedInPasses(), primedInPasses);
    }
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
