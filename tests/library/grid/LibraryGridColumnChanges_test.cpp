// The user's column changes on the real grid over a song database file: boundaries dragged on
// the header, headers dragged onto other columns (the drag played by a test performer), and
// header clicks, each followed into the column preferences and the rebuilt grid.
#include "HeaderGestures.h"
#include "support/qt/SteppedClock.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

using namespace gridtest;

// These are permanent IDs, one of three numberings used here. column(id) gives the grid column,
// counted from 1, and ColumnIndex(id) the column table index. The show, width and order
// preferences use the table index, the sort preference the permanent ID; mixing them up reads
// another column's setting.
constexpr int kPlaylistIndexID = 16; // "#"
constexpr int kProtectionID = 13;    // "!"
constexpr int kNameID = 0;
constexpr int kTimeID = 10;
constexpr int kArtistID = 2;
constexpr int kRatingID = 8;

// Each test starts on the master playlist, sorted by name, with a clock that moves only when told
// to and a performer that stands in for the window system's drag. Geometry is asked of the header
// anew at each use, because a resize, move or rebuild shifts the columns.
class LibraryGridColumnChanges : public GridTest {
protected:
    // The base class has to make the grid before a playlist can be selected. A row count other
    // than 11 is a fatal failure, which keeps the test body from running on the wrong data.
    void SetUp() override {
        GridTest::SetUp();
        select(kMasterPlaylist);
        ASSERT_EQ(grid->Rows(), 11);
    }
    // Entry 0 is left out because grid columns count from 1; the rest are column table indexes
    // from left to right.
    std::vector<int> order() const {
        const std::vector<int>& ids = grid->ColumnIDsForLoadedColumns();
        return {ids.begin() + 1, ids.end()};
    }
    // Reads as many places as there are loaded columns, so the result can be compared with order()
    // without the unused tail of the preference.
    std::vector<int> orderPreference() const {
        std::vector<int> stored;
        for (size_t p = 1; p < grid->ColumnIDsForLoadedColumns().size(); ++p)
            stored.push_back(ModPrefs::PrefsLibraryColumnOrderIDs[int(p)]);
        return stored;
    }
    // Presses the middle of a header, waits past the drag delay and drags.
    void dragColumn(int column) {
        // The pointer is moved there first, as the header works out from the hover what lies under
        // it.
        header.hover(header.middle(column));
        SendMouse(header.surface(), QEvent::MouseButtonPress, header.middle(column));
        // 400 ms are 24 ticks of a sixtieth of a second, more than the 20 a column drag has to
        // wait.
        clock.AdvanceMs(400);
        // Counted from here, since a test may drag more than once with the same performer.
        const int drags = performer.drags;
        // The whole drag, including the drop, runs inside this one move event: the performer is
        // called from it and has counted the drag when it returns.
        SendMouse(header.surface(), QEvent::MouseMove, header.middle(column) + QPoint(10, 0));
        EXPECT_EQ(performer.drags, drags + 1) << "a column drag of column " << column;
        // The middle is computed again here, so after an accepted drop it belongs to the column
        // that now has this number.
        SendMouse(header.surface(), QEvent::MouseButtonRelease, header.middle(column) + QPoint(10, 0));
    }

    SteppedClock clock;
    // Holds on to the owning pointer, not the grid, because the grid does not exist until SetUp; a
    // grid made later is picked up as well.
    HeaderDriver header{grid};
    DroppingPerformer performer;
    // Declared after the performer so that it is destroyed first and does not outlast the object
    // it refers to.
    DragService::ScopedPerformer performerScope{performer};
};

// --- Resizing -------------------------------------------------------------------------------

TEST_F(LibraryGridColumnChanges, TheSplitCursorShowsWithinThreePixelsOfAResizableBoundary) {
    // The reach is three pixels either way from the boundary at right(name): 3 before and 3 after
    // are in, 4 are out. The far side lies in the next column but still serves this one.
    const int name = column(kNameID);
    ASSERT_TRUE(grid->ColumnCanBeResized(name));
    for (const auto& [x, split] : {std::pair{header.right(name) - 3, true},
                                   {header.right(name) - 4, false},
                                   {header.left(name + 1) + 3, true},
                                   {header.left(name + 1) + 4, false},
                                   {header.middle(name).x(), false},
                                   {header.right(name) - 1, true}}) {
        header.hover({x, 5});
        EXPECT_EQ(header.cursor(), split ? Qt::SplitHCursor : Qt::ArrowCursor) << "x " << x;
        // The two states exclude each other: a pointer in reach of a boundary does not count as
        // being over a header, so a press there resizes and does not sort.
        EXPECT_EQ(header.header().UsingAlternativeMouseCursor(), split);
        EXPECT_EQ(header.header().MouseIsOverAColumnHeader(), !split);
    }
    // The left edge of column 1 is no boundary.
    for (int x : {0, 1, 2, 3}) {
        header.hover({x, 5});
        EXPECT_EQ(header.cursor(), Qt::ArrowCursor) << "x " << x;
    }
}

TEST_F(LibraryGridColumnChanges, TheLeftBoundaryOfTheNextColumnResizesTheColumnBefore) {
    const int time = column(kTimeID);
    const int before = header.width(time);
    const int next = header.width(time + 1);
    // The press is two pixels inside the next column, yet the width grows by exactly 30: the drag
    // counts from where it was pressed, not from the boundary.
    header.dragBoundary(header.left(time + 1) + 2, 30);
    EXPECT_EQ(header.width(time), before + 30);
    EXPECT_EQ(header.width(time + 1), next);
    // The width preference is the column table index's, not the grid column's.
    const int index = grid->ColumnIDsForLoadedColumns()[size_t(time)];
    // If both numbers were equal, the next check could not tell which of them the preference is
    // stored under.
    ASSERT_NE(index, time);
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnWidth[index], before + 30);
    EXPECT_FALSE(header.header().ResizingAColumn()) << "ended at the release";
    EXPECT_FALSE(grid->LockDrawing());
}

TEST_F(LibraryGridColumnChanges, AResizeStopsAtTheSmallestAndTheLargestWidth) {
    const int name = column(kNameID);
    // The pointer goes far beyond the header's left end; the width stops at 100 and does not
    // follow it.
    header.dragBoundary(header.right(name) - 1, -2000);
    EXPECT_EQ(header.width(name), 100);
    header.dragBoundary(header.right(name) - 1, 5000);
    EXPECT_EQ(header.width(name), 1024);
    EXPECT_EQ(header.cursor(), Qt::ArrowCursor) << "released away from the boundary it stopped at";
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnWidth[ColumnIndex(kNameID)], 1024);
    EXPECT_TRUE(grid->HorizontalScrollbar()) << "the columns no longer fit";

    // A largest width below the smallest wins, whichever way the boundary goes.
    grid->SetColumnWidth(name, 135);
    // The upper limit is applied last. Dragging by 1 asks for 136 and is cut to 90; dragging by
    // -300 from there asks for -210, which the smallest width would raise to 100, and is again cut
    // to 90.
    grid->MaxColWidth[size_t(name)] = 90;
    for (int dx : {1, -300}) {
        header.dragBoundary(header.right(name) - 1, dx);
        EXPECT_EQ(header.width(name), 90) << dx;
    }
    // A column the grid gave no largest width keeps its width.
    grid->MaxColWidth.resize(size_t(name));
    header.dragBoundary(header.right(name) - 1, 40);
    EXPECT_EQ(header.width(name), 90);
}

TEST_F(LibraryGridColumnChanges, FixedWidthColumnsOfferNoResize) {
    // A changed show preference takes effect only when AddColumns rebuilds the columns.
    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(kRatingID)] = true;
    grid->AddColumns(0, 0);
    select(kOrdinaryPlaylist); // "#" gets its width
    for (int id : {kPlaylistIndexID, kProtectionID, kRatingID}) {
        const int c = column(id);
        EXPECT_FALSE(grid->ColumnCanBeResized(c)) << id;
        header.hover({header.right(c) - 1, 5});
        EXPECT_EQ(header.cursor(), Qt::ArrowCursor) << id;
        if (c < grid->Cols() && !grid->ColumnCanBeResized(c + 1)) {
            header.hover({header.left(c + 1) + 1, 5});
            EXPECT_EQ(header.cursor(), Qt::ArrowCursor) << id;
        }
        // The drag is tried as well as the cursor, since a press must not start a resize where the
        // cursor offers none.
        const int width = header.width(c);
        header.dragBoundary(header.right(c) - 1, 30);
        EXPECT_EQ(header.width(c), width) << id;
    }
    // Numbers outside 1 to Cols() are answered with false.
    EXPECT_FALSE(grid->ColumnCanBeResized(0));
    EXPECT_FALSE(grid->ColumnCanBeResized(grid->Cols() + 1));
}

TEST_F(LibraryGridColumnChanges, NothingIsInReachOverTheVerticalScrollBar) {
    // Room for four of the eleven rows, so the vertical scroll bar has to appear.
    grid->resize(500, grid->GetMeasure(0) + 4 * grid->DefaultRowHeight());
    grid->ShowVerticalScrollbarIfNeeded();
    ASSERT_TRUE(grid->VerticalScrollbar());
    // The boundary of the column that crosses the header's right end, moved under the bar.
    const int end = header.surface().width();
    // The header counts its sections from 0 and the grid from 1.
    const int c = header.header().logicalIndexAt(end - 1) + 1;
    // Adding the distance still missing puts the right edge at end + 5: with end 480 and the edge
    // at 500, the width changes by -15.
    grid->SetColumnWidth(c, grid->ColumnWidth(c) + end + 5 - header.right(c));
    ASSERT_EQ(header.right(c), end + 5);
    const QPoint overBar = header.surface().mapTo(grid.get(), QPoint(end + 3, 5));
    // Either answer will do: the point is on the bar itself or at least outside the area of the
    // cells.
    ASSERT_TRUE(grid->verticalScrollBar()->geometry().contains(overBar) ||
                overBar.x() >= grid->viewport()->width());
    // Only two pixels from the boundary, so distance alone would give the split cursor; it is
    // refused because the point is outside the header's surface.
    header.hover({end + 3, 5});
    EXPECT_EQ(header.cursor(), Qt::ArrowCursor);
    EXPECT_FALSE(header.header().MouseIsOverAColumnHeader());
    header.hover({end - 4, 5});
    EXPECT_EQ(header.cursor(), Qt::ArrowCursor) << "nine pixels from the boundary";
}

// --- Moving ---------------------------------------------------------------------------------

TEST_F(LibraryGridColumnChanges, AColumnDragStartsOnlyAfterAThirdOfASecond) {
    const int artist = column(kArtistID);
    const QPoint at = header.middle(artist);
    header.hover(at);
    // Pressed three pixels lower than the hover, so that the vertical part of the hot spot can be
    // checked below.
    SendMouse(header.surface(), QEvent::MouseButtonPress, at + QPoint(0, 3));
    EXPECT_TRUE(header.header().AllowDragStart());
    clock.AdvanceMs(340); // 20 ticks: not more than 20
    // Twenty pixels of movement do not start the drag, as it is the time since the press that
    // counts.
    SendMouse(header.surface(), QEvent::MouseMove, at + QPoint(20, 3));
    EXPECT_EQ(performer.drags, 0);
    // Now 360 ms have passed, which is 21 full ticks.
    clock.AdvanceMs(20);
    SendMouse(header.surface(), QEvent::MouseMove, at + QPoint(30, 3));
    ASSERT_EQ(performer.drags, 1);
    // The dragged data is the grid column's number as decimal text, counted from 1, not its
    // permanent ID.
    EXPECT_EQ(performer.column, QByteArray::number(artist));
    // The picture: the column's width, the grid's height, the header box outlined in black;
    // the pressed point one pixel below the pointer.
    EXPECT_EQ(performer.picture.size(), QSize(header.width(artist), grid->height()));
    const QImage image = performer.picture.toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // Row 17 is the bottom line of the header box, which is 18 pixels high.
    EXPECT_EQ(image.pixelColor(header.width(artist) - 1, 17), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(header.width(artist) / 2, 40), QColor(Qt::white));
    // Taken from the press, not from the move that started the drag: the vertical part is 5 + 3 -
    // 1 = 7, and the 30 pixels moved since do not count.
    EXPECT_EQ(performer.hotSpot, QPoint(at.x() - header.left(artist), at.y() + 3 - 1));
    EXPECT_FALSE(header.header().DraggingAColumn()) << "the drag's end is its release";
    EXPECT_EQ(header.cursor(), Qt::ArrowCursor);
    SendMouse(header.surface(), QEvent::MouseButtonRelease, at + QPoint(30, 3));
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kNameID) << "a drag is no click";
}

TEST_F(LibraryGridColumnChanges, ADroppedColumnTakesThePlaceOfTheColumnUnderTheDrop) {
    select(kOrdinaryPlaylist); // "#" shown at its width, not collapsed
    const std::vector<int> start = order();
    ASSERT_GE(start.size(), 5U);
    // Takes the places, counted from 1, that the first four columns had at the start; the columns
    // after them are expected to stay where they were.
    const auto moved = [&start](std::vector<int> firstFour) {
        std::vector<int> expected = start;
        for (size_t i = 0; i < 4; ++i)
            expected[i] = start[size_t(firstFour[i] - 1)];
        return expected;
    };
    // Onto the header, then onto the rows.
    performer.target = &header.surface();
    performer.at = header.middle(3);
    // The dragged column ends up at the target's number and those between close up to the left:
    // the first goes to place 3, the second and third move to 1 and 2.
    dragColumn(1);
    EXPECT_TRUE(performer.dropAccepted);
    EXPECT_EQ(order(), moved({2, 3, 1, 4})) << "A B C D: B C A D";
    EXPECT_EQ(orderPreference(), order());

    performer.target = grid->viewport();
    // Measured after the first move, as another column is now first. A y of 30 lies below the
    // header, among the rows.
    performer.at = QPoint(header.middle(1).x(), 30);
    dragColumn(3);
    // From B C A D, the third (A) takes the first place and pushes B and C to the right, which
    // restores the starting order A B C D.
    EXPECT_EQ(order(), moved({1, 2, 3, 4})) << "the third onto the first: C A B D";
    EXPECT_EQ(orderPreference(), order());
    // The rebuild has neither lost nor doubled a column.
    EXPECT_EQ(headers().size(), int(start.size()));
    EXPECT_EQ(grid->Rows(), 3) << "queried again";
}

TEST_F(LibraryGridColumnChanges, AMoveOntoItselfBeyondTheLastOrFromOutsideTheListChangesNothing) {
    const std::vector<int> start = order();
    // The whole list is copied, so the comparison at the end also covers the places behind the
    // shown columns.
    const QList<int> stored = ModPrefs::PrefsLibraryColumnOrderIDs;
    performer.target = &header.surface();
    performer.at = header.middle(2);
    dragColumn(2);
    EXPECT_EQ(order(), start) << "onto itself";
    performer.at = QPoint(header.right(grid->Cols()) + 20, 5);
    // The point has to be on the header's empty part; outside the header it would not test a drop
    // beyond the last column.
    ASSERT_LT(performer.at.x(), header.surface().width());
    dragColumn(2);
    EXPECT_EQ(order(), start) << "beyond the last";
    // Too high, too low twice, and not a number. The drag itself is a real one of this grid and
    // only the number delivered is replaced, so it is the number that has to be rejected.
    for (const char* forged : {"99", "0", "-1", "x"}) {
        performer.forgedColumn = forged;
        performer.at = header.middle(1);
        dragColumn(2);
        EXPECT_EQ(order(), start) << forged;
    }
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderIDs, stored);
}

TEST_F(LibraryGridColumnChanges, AColumnDropWithNoColumnDragOfThisGridIsRefused) {
    const std::vector<int> start = order();
    QMimeData data;
    data.setData(QString::fromLatin1(ColumnResizeReorderHeader::kColumnDragFormat), "1");
    // With no drag under way in this grid, the right format and a valid column number are not
    // enough.
    EXPECT_FALSE(DeliverDrop(header.surface(), data, header.middle(3)));
    EXPECT_FALSE(DeliverDrop(*grid->viewport(), data, QPoint(header.middle(3).x(), 30)));
    EXPECT_EQ(order(), start);
    // Another grid's column drag dropped here names a column of that grid: refused.
    LibraryDataGrid other;
    other.resize(600, 200);
    other.show();
    other.Initialise();
    performer.target = &header.surface();
    performer.at = header.middle(3);
    HeaderDriver otherHeader(other);
    otherHeader.hover(otherHeader.middle(1));
    // Spelled out because dragColumn works on the fixture's own header.
    SendMouse(otherHeader.surface(), QEvent::MouseButtonPress, otherHeader.middle(1));
    clock.AdvanceMs(400);
    SendMouse(otherHeader.surface(), QEvent::MouseMove, otherHeader.middle(1) + QPoint(10, 0));
    // dropAccepted starts out false, so the refusal means something only if the other grid's drag
    // really took place.
    ASSERT_EQ(performer.drags, 1);
    EXPECT_FALSE(performer.dropAccepted);
    EXPECT_EQ(order(), start);
}

TEST_F(LibraryGridColumnChanges, TheScrollPositionIsKeptAcrossAMove) {
    grid->resize(500, grid->GetMeasure(0) + 4 * grid->DefaultRowHeight());
    // Selected again at the new size, so that both scroll bars are needed.
    select(kMasterPlaylist);
    ASSERT_TRUE(grid->VerticalScrollbar());
    ASSERT_TRUE(grid->HorizontalScrollbar());
    grid->SetVScrollValue(5);
    grid->SetHScrollValue(30);
    performer.target = &header.surface();
    // Picks a column visible near the right end. The scroll values are set before this, because
    // header positions move with the horizontal scrolling.
    const int to = header.header().logicalIndexAt(header.surface().width() - 10) + 1;
    performer.at = header.middle(to);
    const std::vector<int> start = order();
    // Dragged onto its right neighbour, the two change places, which is enough to rebuild the grid
    // and query again.
    dragColumn(to - 1);
    EXPECT_NE(order(), start);
    EXPECT_EQ(grid->VScrollValue(), 5);
    EXPECT_EQ(grid->HScrollValue(), 30);
}

TEST_F(LibraryGridColumnChanges, AHeaderClickDuringAColumnDragIsDropped) {
    const int artist = column(kArtistID);
    // Runs from inside the performer, so this full click reaches the header while the column drag
    // is still going on. There is no drop target, so the order stays as it is.
    performer.duringDrag = [&] { header.click(artist); };
    dragColumn(column(kTimeID));
    EXPECT_EQ(performer.drags, 1);
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kNameID);
    EXPECT_EQ(grid->SortIndicatorColumn(), column(kNameID));
    // After the drag a click sorts again.
    header.click(artist);
    // Shows that the drag's end has lifted the block on clicks.
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kArtistID);
}

// --- Sorting --------------------------------------------------------------------------------

TEST_F(LibraryGridColumnChanges, HeaderClicksSortAndTheSortPreferencesFollow) {
    ASSERT_EQ(grid->SortIndicatorColumn(), column(kNameID));
    // For names, true is the order from A to Z, as the arrow test below also has it; a click on
    // the sorted column turns it to false.
    ASSERT_TRUE(grid->SortedBackwardsFlag());
    const QStringList forward = names();
    header.click(column(kNameID));
    EXPECT_FALSE(grid->SortedBackwardsFlag());
    EXPECT_FALSE(ModPrefs::PrefsLibraryColumnOrderByReversed);
    QStringList reversed = forward;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(names(), reversed);
    header.click(column(kNameID));
    EXPECT_TRUE(grid->SortedBackwardsFlag()) << "twice: the first direction";
    EXPECT_TRUE(ModPrefs::PrefsLibraryColumnOrderByReversed);
    EXPECT_EQ(names(), forward);

    // Another column keeps the direction.
    header.click(column(kNameID));
    // The click before has turned the direction to false, so keeping it can be told from going
    // back to the initial true.
    header.click(column(kArtistID));
    EXPECT_EQ(grid->SortIndicatorColumn(), column(kArtistID));
    EXPECT_FALSE(grid->SortedBackwardsFlag());
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kArtistID);
    EXPECT_FALSE(ModPrefs::PrefsLibraryColumnOrderByReversed);
    const QStringList artists = columnTexts(kArtistID);
    EXPECT_EQ(artists.first(), QStringLiteral("Studio")) << "descending";
    EXPECT_GT(artists.indexOf(QStringLiteral("Audrey Hepburn")), artists.indexOf(QStringLiteral("Björk")));
    EXPECT_FALSE(grid->LockDrawing());
}

// Which way the header's sort arrow points as drawn: the pixels the header draws only while
// its indicator shows, narrowest at the top (up, 1) or at the bottom (down, -1); 0 without
// an arrow.
int ArrowDirection(QHeaderView& header) {
    // Two pictures that differ only in the indicator: the pixels that differ are the arrow,
    // whatever the style draws around it. The indicator is switched on again before returning.
    const QImage with = header.grab().toImage();
    header.setSortIndicatorShown(false);
    const QImage without = header.grab().toImage();
    header.setSortIndicatorShown(true);
    std::vector<int> widths;
    for (int y = 0; y < with.height(); ++y) {
        int width = 0;
        // Each differing pixel adds 1; rows without any are left out, so `widths` runs from the
        // arrow's top to its bottom.
        for (int x = 0; x < with.width(); ++x)
            width += with.pixel(x, y) != without.pixel(x, y);
        if (width > 0)
            widths.push_back(width);
    }
    // Fewer than two rows, or ends of equal width, show no direction. Widths of 1, 3, 5 give 1 and
    // 5, 3, 1 give -1.
    if (widths.size() < 2 || widths.front() == widths.back())
        return 0;
    return widths.front() < widths.back() ? 1 : -1;
}

TEST_F(LibraryGridColumnChanges, TheSortArrowPointsUpOverRisingValuesAndDownOverFallingOnes) {
    QHeaderView& arrows = *grid->horizontalHeader();
    ASSERT_TRUE(grid->SortedBackwardsFlag());
    EXPECT_EQ(ArrowDirection(arrows), 1) << "names from A to Z";
    header.click(column(kNameID));
    EXPECT_EQ(ArrowDirection(arrows), -1) << "names from Z to A";
    // The rating's forward list puts the highest first: the other way round.
    header.click(column(kNameID));
    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(kRatingID)] = true;
    grid->AddColumns(0, 0);
    // Clicking a column not yet sorted by keeps the direction, so the rating starts with the flag
    // at true.
    header.click(column(kRatingID));
    ASSERT_EQ(grid->SortIndicatorColumn(), column(kRatingID));
    ASSERT_TRUE(grid->SortedBackwardsFlag());
    // The flag is true here as it was for the names from A to Z, yet the arrow is the other way:
    // it follows the values shown, not the flag alone.
    EXPECT_EQ(ArrowDirection(arrows), -1) << "highest rating first";
    header.click(column(kRatingID));
    EXPECT_EQ(ArrowDirection(arrows), 1) << "lowest rating first";
}

TEST_F(LibraryGridColumnChanges, TheCollapsedNumberColumnAndTheProtectionColumnDoNotSort) {
    ASSERT_EQ(grid->ColumnWidth(column(kPlaylistIndexID)), 1);
    const QStringList before = names();
    for (int id : {kPlaylistIndexID, kProtectionID}) {
        // Given straight to the click handler, since a column one pixel wide is hardly a target
        // for the pointer; the refusal has to come from the handler.
        grid->Event_ColumnHeaderClick(column(id));
        EXPECT_EQ(grid->SortIndicatorColumn(), column(kNameID)) << id;
        EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kNameID) << id;
    }
    header.click(column(kProtectionID));
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kNameID);
    EXPECT_EQ(names(), before);
    // In an ordinary playlist "#" has its width and sorts.
    select(kOrdinaryPlaylist);
    // The same column is accepted now, so it is the collapsed width that stops the sorting, not
    // the column as such.
    header.click(column(kPlaylistIndexID));
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderByPermanentID, kPlaylistIndexID);
}

} // namespace
