/*
 * Runs RetrieveTrackFromiPhone and PercentCopied against a fake phone holding one 2,500,000-byte
 * file, and checks the status, the bytes, the percentages and the backend calls made on the way.
 * The tests script failures on the fake through a borrowed pointer, while the copy itself reaches
 * it through the service that owns it. Call counts add up over all retrievals of one test, and
 * gtest builds a new fixture for the next.
 */
#include "Ambiro/iPhoneSupport.h"
#include "PhoneFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace Ambiro;
using Ambiro::test::PatternBytes;
using platform::FakePhoneBackend;
using platform::PhoneStep;

namespace {

const std::string kTrack = "/iTunes_Control/Music/F12/ABCD.m4a";

class RetrieveTrackTest : public ::testing::Test {
protected:
    RetrieveTrackTest() {
        auto fake = test::FakePhoneWithFile(kTrack, PatternBytes(2500000));
        // The pointer has to be taken before the move, which leaves the local unique_ptr null.
        fake_ = fake.get();
        service_ = std::make_unique<platform::PhoneFileService>(std::move(fake));
        connection_ = test::OpenConnectionToPhone(*service_);
    }

    // Clears percents_ so that a looping test sees just its latest call; track_ keeps its old
    // content, which the retrieval itself has to replace or empty.
    int32_t Retrieve(const std::string& path = kTrack) {
        percents_.clear();
        return RetrieveTrackFromiPhone(
            *service_, connection_, path, [this](uint32_t percent) { percents_.push_back(percent); }, track_);
    }

    // After every retrieval, whatever its end: nothing it opened is left open.
    void TearDown() override {
        // gtest destroys the fixture's members after TearDown, so service_ still keeps the fake
        // alive here.
        EXPECT_EQ(fake_->OpenFiles(), 0);
        EXPECT_EQ(fake_->OpenInfos(), 0);
    }

    FakePhoneBackend* fake_;
    std::unique_ptr<platform::PhoneFileService> service_;
    uint32_t connection_ = 0;
    std::vector<uint8_t> track_;
    std::vector<uint32_t> percents_;
};

} // namespace

TEST_F(RetrieveTrackTest, CopiesATrackInMegabyteReadsWithPercentProgress) {
    ASSERT_EQ(Retrieve(), 0);
    EXPECT_EQ(track_, PatternBytes(2500000));
    EXPECT_EQ(fake_->Calls(PhoneStep::FileRead), 3) << "1,048,576 + 1,048,576 + 402,848 bytes";
    // The percentages are of all bytes copied so far: 1,048,576 of 2,500,000 is 41.9 and 2,097,152
    // is 83.9, rounded to 42 and 84.
    EXPECT_EQ(percents_, (std::vector<uint32_t>{42, 84, 100}));
    EXPECT_EQ(fake_->OpenConnections(), 1) << "the connection stays the program's";
}

TEST_F(RetrieveTrackTest, ShortReadsAreFollowedUntilTheWholeSizeHasArrived) {
    // With 700,000 bytes at most per read, the copy passes 700,000, 1,400,000 and 2,100,000 bytes
    // (28, 56 and 84 percent) before a last read of 400,000.
    fake_->LimitReads(700000);
    ASSERT_EQ(Retrieve(), 0);
    EXPECT_EQ(track_, PatternBytes(2500000));
    EXPECT_EQ(percents_, (std::vector<uint32_t>{28, 56, 84, 100}));
}

TEST_F(RetrieveTrackTest, UnusableSizesAre999WithoutOpeningTheFile) {
    const struct {
        const char* name;
        std::optional<std::string> sizeText;
    } cases[] = {
        {"no st_size pair", std::nullopt},
        {"st_size 0", "0"},
        {"st_size not a number", "12ab"},
        // Read as 32 bits this would be 2,500,000 and copy a wrong file.
        {"st_size beyond 32 bits", "4297467296"},
        {"st_size above the cap", "4294967296"},
    };
    for (const auto& c : cases) {
        fake_->SetReportedSize(kTrack, c.sizeText);
        // Stale bytes go in first, so an empty track_ afterwards proves that the refusal cleared
        // it.
        track_.assign(3, 1);
        EXPECT_EQ(Retrieve(), kiPhoneFileError) << c.name;
        EXPECT_TRUE(track_.empty()) << c.name;
        EXPECT_TRUE(percents_.empty()) << c.name;
    }
    EXPECT_EQ(fake_->Calls(PhoneStep::FileOpen), 0);
    // One close per case: the file info is released on the refused path too.
    EXPECT_EQ(fake_->Calls(PhoneStep::KeyValueClose), int(std::size(cases)));
}

TEST_F(RetrieveTrackTest, AFileThatChangesSizeWhileReadEndsWith999) {
    const struct {
        const char* name;
        size_t newSize;
        std::vector<uint32_t> percents;
    } cases[] = {
        {"shrinks", 1500000, {42, 60}},
        // Its first 2,500,000 bytes arrive: only the size looked up again shows the change.
        {"grows", 2600000, {42, 84, 100}},
    };
    for (const auto& c : cases) {
        // Puts back the full-size file that the previous case replaced.
        fake_->SetFile(kTrack, PatternBytes(2500000));
        // The file changes after the first read. Shrunk to 1,500,000 bytes, it yields 451,424
        // more, which makes 60 percent, and then runs dry. The grown file reaches 100 percent and
        // still fails, so 100 in the callback does not yet mean success.
        fake_->ChangeAfterReads(kTrack, 1, PatternBytes(c.newSize, 7));
        EXPECT_EQ(Retrieve(), kiPhoneFileError) << c.name;
        EXPECT_TRUE(track_.empty()) << c.name << ": no mixed copy is handed out";
        EXPECT_EQ(percents_, c.percents) << c.name;
    }
}

TEST_F(RetrieveTrackTest, AFailedSizeLookUpAfterTheCopyGivesItsStatus) {
    // The final 1 lets the look-up before the copy succeed, so the failure hits the second one.
    fake_->FailStep(PhoneStep::FileInfoOpen, -5003, 1);
    EXPECT_EQ(Retrieve(), -5003);
    EXPECT_TRUE(track_.empty());
    EXPECT_EQ(fake_->Calls(PhoneStep::FileRead), 3) << "the whole file was read first";
}

TEST_F(RetrieveTrackTest, WithoutAConnectionIs999) {
    connection_ = 0;
    EXPECT_EQ(Retrieve(), kiPhoneFileError);
    EXPECT_EQ(fake_->Calls(PhoneStep::FileInfoOpen), 0);
}

TEST_F(RetrieveTrackTest, AFailingStepGivesItsOwnStatus) {
    const struct {
        PhoneStep step;
        int successes;
    } cases[] = {
        {PhoneStep::FileInfoOpen, 0},
        {PhoneStep::KeyValueRead, 1},
        {PhoneStep::FileOpen, 0},
        {PhoneStep::FileRead, 1},
    };
    int32_t status = -5000;
    for (const auto& c : cases) {
        // The status is decremented before each call, so the four steps fail with -5001 to -5004
        // and a status left from an earlier case cannot pass. FileRead fails after one good read,
        // which shows that a partial copy is dropped.
        fake_->FailStep(c.step, --status, c.successes);
        EXPECT_EQ(Retrieve(), status) << int(c.step);
        EXPECT_TRUE(track_.empty());
        // Without this the next case could stop at the earlier step, and the missing file below
        // would not give its own status.
        fake_->FailStep(c.step, 0);
    }
    EXPECT_EQ(Retrieve(kTrack + ".missing"), platform::kPhoneErrNotFound);
}

TEST_F(RetrieveTrackTest, AFailedCloseKeepsTheCopy) {
    // A failed close does not become the copy's status. TearDown still expects nothing open, so
    // both closes must at least be attempted.
    fake_->FailStep(PhoneStep::FileClose, -5001);
    fake_->FailStep(PhoneStep::KeyValueClose, -5002);
    EXPECT_EQ(Retrieve(), 0);
    EXPECT_EQ(track_, PatternBytes(2500000));
}

TEST_F(RetrieveTrackTest, ACancelledCopyStopsBetweenReads) {
    std::atomic<bool> cancelled{false};
    // The callback sets the flag after the first read, and the copy sees it before starting a
    // second.
    const int32_t status = RetrieveTrackFromiPhone(
        *service_, connection_, kTrack, [&](uint32_t) { cancelled = true; }, track_, &cancelled);
    EXPECT_EQ(status, kiPhoneCopyCancelled);
    EXPECT_EQ(fake_->Calls(PhoneStep::FileRead), 1);
    EXPECT_TRUE(track_.empty());
}

// Two decks loading from one phone over one connection: the reads take turns and both copies
// arrive whole.
TEST_F(RetrieveTrackTest, TwoCopiesOverOneConnectionAreSerialised) {
    const std::string other = "/iTunes_Control/Music/F03/WXYZ.mp3";
    fake_->SetFile(other, PatternBytes(1800000, 99));
    // Small, slowed reads make the copies overlap: 13 reads for one file and 9 for the other, so
    // calls that did not take turns would show up in the maximum below.
    fake_->LimitReads(200000);
    fake_->SetReadDelay(std::chrono::microseconds(500));
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    int32_t firstStatus = -1;
    int32_t secondStatus = -1;
    // Each thread writes its own vector and status, which are read only after both joins; the
    // empty progress function keeps percents_ out of it.
    std::thread deck1(
        [&] { firstStatus = RetrieveTrackFromiPhone(*service_, connection_, kTrack, {}, first); });
    std::thread deck2(
        [&] { secondStatus = RetrieveTrackFromiPhone(*service_, connection_, other, {}, second); });
    deck1.join();
    deck2.join();
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(secondStatus, 0);
    EXPECT_EQ(first, PatternBytes(2500000));
    EXPECT_EQ(second, PatternBytes(1800000, 99));
    EXPECT_EQ(fake_->MaxConcurrentCallsPerConnection(), 1);
}

// 1 of 200 is exactly 0.5 percent and rounds up to 1, while 1 of 201 falls just short and gives 0.
// The largest 32-bit size shows that the scaling by 100 must not overflow 32 bits.
TEST(PercentCopied, RoundsToTheNearestPercentWithHalvesUp) {
    const struct {
        uint64_t copied, size;
        uint32_t percent;
    } cases[] = {
        {1048576, 2500000, 42},
        {2097152, 2500000, 84},
        {2500000, 2500000, 100},
        {1, 200, 1},
        {1, 201, 0},
        {0, 10, 0},
        {0xFFFFFFFFull, 0xFFFFFFFFull, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentCopied(c.copied, c.size), c.percent) << c.copied << "/" << c.size;
}
