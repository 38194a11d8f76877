// The mixer's level meters on the test rack, checked by their surface pixels row by row while
// a stepped clock counts the peak's hold.
#include "controls/ControlGrab.h"
#include "controls/SkinPictures.h"
#include "controls/VUCanvas.h"
#include "support/qt/SteppedClock.h"
#include "support/qt/TestRack.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QColor kRed(255, 0, 0);

struct Meters : ::testing::Test {
    SteppedClock clock;
    TestRack rack;
    // Bound from the rack in its initialiser, so the rack has to stay declared above it: members
    // are built in declaration order.
    VUCanvas& meter = rack.Control<VUCanvas>(QStringLiteral("ChannelVU"), 1);

    // A meter that has shown nothing yet: no peak, its hold long over.
    void Clear() {
        meter.SetPeakLevel(0);
        // SetPeakLevel leaves a running hold alone, so the end of the hold is put back as well.
        // With the hold still on, a level that lights nothing would report a peak of 0 instead of
        // -1.
        meter.peakTime = 0;
    }
    QRgb At(int column, int row) const { return meter.Surface().pixel(column, row); }
    // Whether row `row` shows `picture`'s row across columns 1-8.
    bool RowShows(int row, const char* picture) const {
        const QImage source = SkinPictures::Named(QString::fromLatin1(picture));
        for (int column = 1; column <= 8; ++column)
            if (At(column, row) != source.pixel(column, row))
                return false;
        return true;
    }
    bool RowIs(int row, const QColor& colour) const {
        for (int column = 1; column <= 8; ++column)
            if (At(column, row) != colour.rgb())
                return false;
        return true;
    }
    // Rows 0-99: the marker's colour on its two rows where given, the lit picture from
    // `litFrom` down, the unlit one above.
    void ExpectColumn(int litFrom, std::optional<std::pair<int, QColor>> upper,
                      std::optional<std::pair<int, QColor>> lower, const std::string& what) const {
        for (int row = 0; row < VUCanvas::kRows; ++row) {
            // Marker rows are tested before the pictures because they cover them. The row between
            // the two lines must still show the picture: with markers at 87 and 89, row 88 has to
            // be lit.
            if (upper && row == upper->first) {
                EXPECT_TRUE(RowIs(row, upper->second)) << what << ": marker row " << row;
            } else if (lower && row == lower->first) {
                EXPECT_TRUE(RowIs(row, lower->second)) << what << ": lower marker row " << row;
            } else {
                const char* picture = row >= litFrom ? "vufull" : "VUCanvasRC_Backdrop";
                EXPECT_TRUE(RowShows(row, picture)) << what << ": row " << row << " not " << picture;
            }
        }
    }
};

TEST_F(Meters, EachLevelLightsItsRowsAndMarksItsPeak) {
    using Marker = std::optional<std::pair<int, QColor>>;
    struct Case {
        int level;
        int lit;      // rows
        int litFrom;  // first lit row; 100 none
        Marker upper; // visible marker lines
        Marker lower;
    };
    // The first lit row is 100 minus the count, kept within 0 to 100: 13 lit rows start at row 87,
    // and 101 start at row 0. The upper marker line lies at 100 minus the peak, the lower one two
    // rows further down, and a line outside rows 0-99 does not show. So a peak of 1 shows only row
    // 99, and a peak of 101 only row 1.
    const Case cases[] = {
        {0, -1, 100, {}, {}},
        {1, -1, 100, {}, {}},
        {2, -1, 100, {}, {}},
        {3, 1, 99, Marker{{99, QColor(0, 255, 0)}}, {}},
        {34, 13, 87, Marker{{87, QColor(63, 255, 0)}}, Marker{{89, QColor(0, 255, 0)}}},
        {128, 49, 51, Marker{{51, QColor(127, 255, 0)}}, Marker{{53, QColor(127, 255, 0)}}},
        {255, 99, 1, Marker{{1, kRed}}, Marker{{3, kRed}}},
        {256, 99, 1, Marker{{1, kRed}}, Marker{{3, kRed}}},
        {258, 101, 0, {}, Marker{{1, kRed}}},
        {300, 117, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string what = "level " + std::to_string(c.level);
        EXPECT_EQ(VUCanvas::LitRows(c.level), c.lit) << what;
        // The clock stands still in this loop, so without clearing, a level below the one before
        // it would show the earlier peak, still held.
        Clear();
        meter.VUScale(c.level);
        EXPECT_EQ(meter.peakLevel(), c.lit) << what;
        ExpectColumn(c.litFrom, c.upper, c.lower, what);
        SaveControlGrab(meter.Surface(), QStringLiteral("vumeter-%1").arg(c.level));
    }
}

TEST_F(Meters, ColumnsZeroAndNineAreNeverDrawn) {
    QImage magenta(10, 100, QImage::Format_ARGB32_Premultiplied);
    magenta.fill(QColor(255, 0, 255));
    meter.SetBackdrop(magenta);
    meter.Refresh();
    for (const int level : {0, 128, 255, 300, 512}) {
        meter.VUScale(level);
        // The ASSERT ends the test at the first wrong pixel; five levels, 100 rows and two columns
        // could otherwise report 1000 failures.
        for (int row = 0; row < 100; ++row)
            for (const int column : {0, 9})
                ASSERT_EQ(At(column, row), magenta.pixel(column, row))
                    << level << " " << column << " " << row;
    }
}

TEST_F(Meters, APeakIsHeldFor120TicksThenDropsToTheLevelOfTheMoment) {
    Clear();
    meter.VUScale(255);
    // Ticks come 60 to the second: 2000 ms makes 120, and 2017 ms makes 121.02, so 121 whole ones.
    // The peak is still held on the 120th.
    clock.AdvanceMs(2000); // 120 ticks
    meter.VUScale(0);
    EXPECT_EQ(meter.peakLevel(), 99);
    ExpectColumn(100, {{1, kRed}}, {{3, kRed}}, "held");
    clock.AdvanceMs(17); // the 121st tick
    // The peak drops straight to the new level and the drop starts no hold, which is why the level
    // of 3 below can lower it again at once.
    meter.VUScale(128);
    EXPECT_EQ(meter.peakLevel(), 49);
    // Once the hold is over the marker follows the bar down at every call.
    meter.VUScale(3);
    EXPECT_EQ(meter.peakLevel(), 1);
    // A rising level raises the marker and starts a new hold; an equal one does not.
    meter.VUScale(128);
    const int64_t hold = meter.peakTime;
    EXPECT_EQ(hold, clock.Ticks() + 120);
    // 500 ms is 30 ticks, so a hold restarted by the equal level would end 30 ticks later than the
    // stored one.
    clock.AdvanceMs(500);
    meter.VUScale(128);
    EXPECT_EQ(meter.peakTime, hold);
}

TEST_F(Meters, APeakAboveTheColumnHidesTheMarkerWhileItIsHeld) {
    Clear();
    meter.VUScale(300);
    // The held peak of 117 puts the marker lines at rows -17 and -15, so every row shows its plain
    // picture.
    meter.VUScale(128);
    EXPECT_EQ(meter.peakLevel(), 117);
    ExpectColumn(51, {}, {}, "peak 117 held over level 128");
    clock.AdvanceMs(2017);
    meter.VUScale(128);
    ExpectColumn(51, {{51, QColor(127, 255, 0)}}, {{53, QColor(127, 255, 0)}}, "after the hold");
}

TEST_F(Meters, ClearingThePeakThenLevelZeroEmptiesTheMeterAtOnce) {
    meter.VUScale(255);
    // This clears the peak but not the hold started by level 255. Level 0 counts as -1 rows, below
    // the cleared 0, so the peak waits at 0 until the hold ends. A peak of 0 would mark rows 100
    // and 102, hence the empty column.
    meter.SetPeakLevel(0);
    meter.VUScale(0);
    ExpectColumn(100, {}, {}, "cleared");
    EXPECT_EQ(meter.peakLevel(), 0) << "held at 0 until the old hold ends";
    clock.AdvanceMs(2017);
    meter.VUScale(0);
    EXPECT_EQ(meter.peakLevel(), -1);
}

TEST_F(Meters, TheMarkerColoursFollowTheNineBands) {
    // The neighbours 11 and 12, 88 and 89, and 100 and 101 each pin both sides of a colour change.
    const std::pair<int, QColor> cases[] = {
        {-1, QColor(0, 0, 0)},
        {0, QColor(60, 60, 60)},
        {1, QColor(0, 255, 0)},
        {11, QColor(0, 255, 0)},
        {12, QColor(63, 255, 0)},
        {33, QColor(95, 255, 0)},
        {44, QColor(111, 255, 0)},
        {55, QColor(127, 255, 0)},
        {66, QColor(191, 255, 0)},
        {77, QColor(255, 255, 0)},
        {88, QColor(255, 191, 0)},
        {89, kRed},
        {100, kRed},
        {101, QColor(0, 0, 0)},
    };
    for (const auto& [rows, colour] : cases)
        EXPECT_EQ(meter.ColorTable(rows), colour) << rows;
}

TEST_F(Meters, OpeningSetsTheHoldAndARepaintShowsSilence) {
    EXPECT_EQ(meter.orientation, 1);
    EXPECT_EQ(meter.peakDuration, 120);
    EXPECT_TRUE(meter.peakHold);
    Clear();
    meter.VUScale(128);
    // Refresh repaints the column unlit but keeps the peak, so the marker for 49 rows stays at
    // rows 51 and 53.
    meter.Refresh();
    ExpectColumn(100, {{51, QColor(127, 255, 0)}}, {{53, QColor(127, 255, 0)}}, "repainted during the hold");
}

} // namespace
