// The grid's scroll bars: on only while the rows or the columns do not fit, switched only on a
// change, the horizontal test using the style's real scroll-bar width.
#include "GridFixture.h"

#include <QScrollBar>
#include <QStyle>

namespace {

using namespace gridtest;

class LibraryGridScrollBars : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        select(kMasterPlaylist);
        ASSERT_EQ(grid->Rows(), 11);
    }
    // A grid height whose whole rows are `rows`.
    int heightFor(int rows) const { return grid->GetMeasure(0) + rows * grid->DefaultRowHeight(); }
    int barWidth() const {
        return grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    }
    // Makes the columns as wide as `total` pixels together, by the last column.
    void setTotalWidth(int total) {
        const int last = grid->Cols();
        grid->SetColumnWidth(last, grid->ColumnWidth(last) + total - grid->GetMeasure(2));
        ASSERT_EQ(grid->GetMeasure(2), total);
    }
};

TEST_F(LibraryGridScrollBars, TheVerticalBarShowsOnlyWhileRowsDoNotFit) {
    grid->resize(1000, heightFor(11));
    grid->ShowVerticalScrollbarIfNeeded();
    EXPECT_FALSE(grid->VerticalScrollbar()) << "rows equal to the whole rows on screen";
    grid->resize(1000, heightFor(11) - 1);
    grid->ShowVerticalScrollbarIfNeeded();
    EXPECT_TRUE(grid->VerticalScrollbar()) << "one row more";
    EXPECT_EQ(grid->RowsOnScreen(), 10);

    // Lower than the header: a negative count of rows, so the bar shows even without rows.
    grid->ChangeSearchText(QStringLiteral("nothing matches this"));
    ASSERT_EQ(grid->Rows(), 0);
    grid->resize(1000, heightFor(11));
    grid->ShowVerticalScrollbarIfNeeded();
    EXPECT_FALSE(grid->VerticalScrollbar());
    grid->resize(1000, grid->GetMeasure(0) - 1);
    grid->ShowVerticalScrollbarIfNeeded();
    EXPECT_TRUE(grid->VerticalScrollbar());
}

TEST_F(LibraryGridScrollBars, TheHorizontalBarShowsOnlyWhileColumnsAreWiderThanTheContent) {
    grid->resize(1000, heightFor(20));
    grid->ShowVerticalScrollbarIfNeeded();
    ASSERT_FALSE(grid->VerticalScrollbar());
    setTotalWidth(1000);
    grid->ShowHorizontalScrollbarIfNeeded(true);
    EXPECT_FALSE(grid->HorizontalScrollbar()) << "as wide as the content";
    setTotalWidth(1001);
    grid->ShowHorizontalScrollbarIfNeeded(true);
    EXPECT_TRUE(grid->HorizontalScrollbar()) << "one pixel more";

    // With the vertical bar, the content is narrower by the bar's real width.
    grid->resize(1000, heightFor(5));
    grid->ShowVerticalScrollbarIfNeeded();
    ASSERT_TRUE(grid->VerticalScrollbar());
    setTotalWidth(1000 - barWidth());
    grid->ShowHorizontalScrollbarIfNeeded(true);
    EXPECT_FALSE(grid->HorizontalScrollbar());
    setTotalWidth(1000 - barWidth() + 1);
    grid->ShowHorizontalScrollbarIfNeeded(true);
    EXPECT_TRUE(grid->HorizontalScrollbar());
}

TEST_F(LibraryGridScrollBars, ABarInTheWantedStateIsNotTouchedAndFalseLeavesDrawingAlone) {
    grid->resize(1000, heightFor(20));
    grid->ShowVerticalScrollbarIfNeeded();
    setTotalWidth(900);
    grid->ShowHorizontalScrollbarIfNeeded(true);
    ASSERT_FALSE(grid->VerticalScrollbar());
    ASSERT_FALSE(grid->HorizontalScrollbar());

    grid->SetLockDrawing(true);
    grid->ShowVerticalScrollbarIfNeeded();
    grid->ShowHorizontalScrollbarIfNeeded(true);
    EXPECT_TRUE(grid->LockDrawing()) << "nothing to switch: drawing untouched";
    EXPECT_EQ(grid->height(), heightFor(20));

    setTotalWidth(2000);
    grid->ShowHorizontalScrollbarIfNeeded(false);
    EXPECT_TRUE(grid->HorizontalScrollbar());
    EXPECT_TRUE(grid->LockDrawing()) << "False never changes drawing";
    // A switch with drawing locked around it unlocks it: a plain flag, not a count.
    grid->ShowHorizontalScrollbarIfNeeded(true);
    grid->resize(1000, heightFor(5));
    grid->ShowVerticalScrollbarIfNeeded();
    EXPECT_FALSE(grid->LockDrawing());
}

TEST_F(LibraryGridScrollBars, ScrollValuesAreRestoredOnlyAboveOneOnAShownBar) {
    grid->resize(1000, heightFor(4));
    select(kMasterPlaylist);
    ASSERT_TRUE(grid->VerticalScrollbar());
    grid->RunQuery(0, 5, false, -1, -1);
    EXPECT_EQ(grid->VScrollValue(), 5);
    grid->RunQuery(0, 1, false, -1, -1);
    EXPECT_EQ(grid->VScrollValue(), 5) << "1 is never restored";
    grid->SetVScrollValue(1000);
    EXPECT_EQ(grid->VScrollValue(), 11 - grid->RowsOnScreen() + 1) << "brought into range";
    grid->resize(1000, heightFor(20));
    grid->ShowVerticalScrollbarIfNeeded();
    grid->RunQuery(0, 5, false, -1, -1);
    EXPECT_EQ(grid->VScrollValue(), 1) << "no bar, nothing restored";
}

} // namespace
