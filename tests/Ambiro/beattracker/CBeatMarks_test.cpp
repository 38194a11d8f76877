/*
 * Checks the store of beat marks through its public calls: searching, reading, inserting, trimming
 * and replacing marks. The tests start from a list built by appending or from an empty store, make
 * a call, then look at the status and at the positions left behind. Refused calls matter as much
 * as accepted ones, since a refusal must leave the list as it was.
 */
#include "Ambiro/beattracker/CBeatMarks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CBeatMarks MarksAt(std::initializer_list<int> positions) {
    CBeatMarks marks;
    for (int p : positions)
        marks.AddMark(p, float(p) / 100.0f);
    return marks;
}

// Reads the list back through GetNumOfMarks and GetMark, so a whole list compares in one
// expectation, order included.
std::vector<int> Positions(const CBeatMarks& marks) {
    std::vector<int> out;
    for (int i = 0; i < marks.GetNumOfMarks(); ++i)
        out.push_back(marks.GetMark(i));
    return out;
}

} // namespace

TEST(CBeatMarks, ClosestMarkScansForwardAndStopsAtTheFirstRise) {
    const CBeatMarks marks = MarksAt({100, 200, 300});
    struct Case {
        int start, position, expected;
    };
    // From start 0, position 140 is 40 from mark 100 and 60 from mark 200: the distance rises, so
    // the answer is 0. From start 1, position 120 gives 1 although mark 0 is nearer, because the
    // scan does not look back.
    const Case cases[] = {
        {0, 140, 0},  {0, 150, 1},  // a tie goes on to the later mark
        {0, 260, 2},  {0, 300, -1}, // at or beyond the last mark a later one might be closer
        {0, 310, -1}, {2, 0, -1},   {1, 120, 1}, {-5, 90, 0}, // a negative start scans from the first mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(marks.GetClosestMarkIdx(c.start, c.position), c.expected) << c.start << " " << c.position;
}

TEST(CBeatMarks, OutOfRangeReadsAnswerMinusOneAndChangeNothing) {
    CBeatMarks marks = MarksAt({100, 250});
    EXPECT_EQ(marks.GetDist(0), 150);
    EXPECT_EQ(marks.GetDist(1), -1);
    EXPECT_EQ(marks.GetDist(-1), -1);
    EXPECT_EQ(marks.GetMark(2), -1);
    EXPECT_EQ(marks.GetMark(-1), -1);
    EXPECT_EQ(marks.GetTransitionEnergy(2), -1.0f);
    EXPECT_EQ(marks.SetTransitionEnergy(2, 5.0f), kBeatErrorInvalidArgument);
    EXPECT_EQ(marks.GetLastMark(), 250);
    EXPECT_EQ(CBeatMarks().GetLastMark(), -1);

    stBeatInfoEntry* entries = nullptr;
    marks.GetMarkBuffer(entries);
    EXPECT_EQ(entries[0].tempo, 0.0f); // two-field marks leave tempo and score at 0
    EXPECT_EQ(entries[0].score, 0.0f);
}

TEST(CBeatMarks, FlushKeepsTheLastMarksAndRefusesCountsItDoesNotHold) {
    CBeatMarks marks = MarksAt({0, 1, 2, 3, 4});
    EXPECT_EQ(marks.FlushMarks(6), kBeatErrorInvalidArgument);
    EXPECT_EQ(marks.FlushMarks(-1), kBeatErrorInvalidArgument);
    EXPECT_EQ(Positions(marks), (std::vector<int>{0, 1, 2, 3, 4}));
    // The argument is the number of marks to keep, not to drop: 2 of the 5 stay, and they move to
    // the front.
    EXPECT_EQ(marks.FlushMarks(2), kBeatNoError);
    EXPECT_EQ(Positions(marks), (std::vector<int>{3, 4}));
}

TEST(CBeatMarks, InsertTakesIndexesFromZeroToTheCountOnly) {
    CBeatMarks marks = MarksAt({10, 30});
    EXPECT_EQ(marks.InsertMark(-1, 5, 0, 0, 0), kBeatErrorInvalidArgument);
    EXPECT_EQ(marks.InsertMark(3, 5, 0, 0, 0), kBeatErrorInvalidArgument);
    EXPECT_EQ(Positions(marks), (std::vector<int>{10, 30}));
    EXPECT_EQ(marks.InsertMark(0, 0, 0, 0, 0), kBeatNoError);
    EXPECT_EQ(marks.InsertMark(2, 20, 0, 0, 0), kBeatNoError);
    // The list holds four marks by now, so index 4 equals the count and appends.
    EXPECT_EQ(marks.InsertMark(4, 40, 0, 0, 0), kBeatNoError);
    EXPECT_EQ(Positions(marks), (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(CBeatMarks, BuffersAreMadeOnceAndReplacedWhole) {
    CBeatMarks marks;
    EXPECT_EQ(marks.GenerateInitialBuffers(8192), kBeatNoError);
    EXPECT_EQ(marks.GenerateInitialBuffers(8192), kBeatErrorNotReady);
    stBeatInfoEntry* entries = nullptr;
    EXPECT_EQ(marks.GetMarkBuffer(entries), 8192);
    EXPECT_EQ(marks.GetNumOfMarks(), 0);

    // More entries than the 8192 made above, so the buffer has to grow to 10000 to take them.
    std::vector<stBeatInfoEntry> many(10000, stBeatInfoEntry{7, 0.5f, 0.0f, 0.0f});
    EXPECT_EQ(marks.PutBuffers(many.data(), 10000), kBeatNoError);
    EXPECT_EQ(marks.GetMarkBuffer(entries), 10000);
    EXPECT_EQ(marks.GetNumOfMarks(), 10000);

    CBeatMarks fresh;
    EXPECT_EQ(fresh.PutBuffers(many.data(), 3), kBeatNoError);
    EXPECT_EQ(fresh.GetMarkBuffer(entries), 3);

    // A store that grew by appending takes only a copy of exactly its size.
    CBeatMarks grown = MarksAt({1, 2});
    EXPECT_EQ(grown.PutBuffers(many.data(), 5), kBeatErrorInvalidArgument);
    EXPECT_EQ(grown.GetNumOfMarks(), 2);
    // The count matches the two marks held, so the null pointer alone causes this refusal.
    EXPECT_EQ(grown.PutBuffers(nullptr, 2), kBeatErrorInvalidArgument);

    marks.Reset();
    EXPECT_EQ(marks.GetNumOfMarks(), 0);
    EXPECT_EQ(marks.GetMarkBuffer(entries), 10000); // Reset keeps the room
}
