// The grid's navigation keys, wheel and focus on the real grid over a song database file,
// with synthetic key, wheel and focus events. The grid brings every scroll value it is given
// into its range: with R rows and S on screen the first row shown runs from 1 to R - S + 1,
// so a key that asks for B = R - S + 2 (or 0) shows the bottom (or the top).
#include "GridFixture.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

using namespace gridtest;

constexpr int kShownRows = 20;

class LibraryGridKeys : public GridTest {
protected:
    // R rows in the master playlist and S = 20 rows on screen.
    void showRows(int rows) {
        for (int id = int(FixtureTracks().size()) + 1; id <= rows; ++id) {
            insertTrack({id, QStringLiteral("Extra %1").arg(id, 3, 10, QLatin1Char('0'))});
            addToPlaylist(kMasterPlaylist, id, id);
        }
        execute("DELETE FROM PlaylistTracks WHERE TrackUniqueIDPtr > ?", {int64_t(rows)});
        select(kMasterPlaylist);
        ASSERT_EQ(grid->Rows(), rows);
        const int bar =
            grid->HorizontalScrollbar() ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        grid->resize(1000, grid->GetMeasure(0) + kShownRows * grid->DefaultRowHeight() + bar + 2);
        grid->ShowVerticalScrollbarIfNeeded();
        ASSERT_EQ(grid->RowsOnScreen(), kShownRows);
    }
    // Sends the key as the window system delivers it; answers whether the grid took it.
    bool press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid.get(), &event);
        return event.isAccepted();
    }
    void selectRow(int row) {
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row - 1, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    }
    void wheel(QPoint angle) {
        QWheelEvent event(QPointF(100, 50), QPointF(grid->mapToGlobal(QPoint(100, 50))), QPoint(), angle,
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    }
};

// Each key from a first row shown: the first row shown after it. The Mac codes 115 (Home),
// 119 (End), 116 (Page Up), 121 (Page Down).
struct KeyCase {
    int key;
    int from;
    int expected;
};

TEST_F(LibraryGridKeys, AHundredRowsTwentyOnScreen) {
    showRows(100);
    selectRow(50);
    const int bottom = 81; // B = 82, brought into range
    for (const KeyCase& c : std::initializer_list<KeyCase>{
             {Qt::Key_Home, 1, 1},
             {Qt::Key_Home, 40, 1},
             {Qt::Key_End, 1, bottom},
             {Qt::Key_End, bottom, bottom},
             {Qt::Key_PageDown, 1, 21},
             {Qt::Key_PageDown, 61, 81},     // last row shown 80: one page on
             {Qt::Key_PageDown, 62, bottom}, // last row shown 81: a page on would pass the bottom
             {Qt::Key_PageDown, bottom, bottom},
             {Qt::Key_PageUp, 45, 25},
             {Qt::Key_PageUp, 21, 1},
             {Qt::Key_PageUp, 20, 1}, // V = 0, the top
             {Qt::Key_PageUp, 1, 1},
         }) {
        grid->SetVScrollValue(c.from);
        ASSERT_EQ(grid->VScrollValue(), c.from);
        EXPECT_TRUE(press(c.key)) << c.key << " from " << c.from;
        EXPECT_EQ(grid->VScrollValue(), c.expected) << c.key << " from " << c.from;
        EXPECT_EQ(grid->SelectedRows(), std::vector<int>{50}) << "the keys only scroll";
    }
    // The handler's own answers, by Mac code: True for the six, False for the rest.
    for (int code : {115, 119, 116, 121, 125, 126})
        EXPECT_TRUE(grid->Event_KeyDown(0, code, 0)) << code;
    for (int code : {0, 36, 124, 123, -1})
        EXPECT_FALSE(grid->Event_KeyDown(0, code, 0)) << code;
}

TEST_F(LibraryGridKeys, TenRowsTwentyOnScreen) {
    showRows(10);
    for (int key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home}) {
        EXPECT_TRUE(press(key)) << key;
        EXPECT_EQ(grid->VScrollValue(), 1) << key;
    }
    // The up arrow with nothing selected: the last row, and V = B = -8, the top.
    grid->clearSelection();
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{10});
    EXPECT_EQ(grid->VScrollValue(), 1);
}

TEST_F(LibraryGridKeys, TheArrowsSelectTheFirstOrLastRowOnlyWhenNothingIsSelected) {
    showRows(100);
    grid->SetVScrollValue(40);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(grid->VScrollValue(), 1) << "the top shown";
    grid->clearSelection();
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{100});
    EXPECT_EQ(grid->VScrollValue(), 81) << "the bottom shown";

    // With a selection the view moves it, as it does with any arrow.
    selectRow(50);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{51});
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{49});
}

TEST_F(LibraryGridKeys, OtherKeysAreNotTheGridsAndModifiersAreNotRead) {
    showRows(100);
    selectRow(30);
    grid->SetVScrollValue(30);
    for (int key : {int(Qt::Key_A), int(Qt::Key_Return), int(Qt::Key_E)}) {
        EXPECT_FALSE(press(key)) << key;
        EXPECT_EQ(grid->SelectedRows(), std::vector<int>{30}) << key;
        EXPECT_EQ(grid->VScrollValue(), 30) << key;
    }
    EXPECT_TRUE(press(Qt::Key_Home, Qt::ShiftModifier));
    EXPECT_EQ(grid->VScrollValue(), 1) << "Shift-Home is Home";
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{30});
    EXPECT_TRUE(press(Qt::Key_End, Qt::ControlModifier));
    EXPECT_EQ(grid->VScrollValue(), 81);
}

TEST_F(LibraryGridKeys, TheWheelScrollsItsLinesANotch) {
    showRows(100);
    const int lines = QApplication::wheelScrollLines();
    grid->SetVScrollValue(10);
    wheel({0, -120}); // towards the user
    EXPECT_EQ(grid->VScrollValue(), 10 + lines);
    wheel({0, 120});
    EXPECT_EQ(grid->VScrollValue(), 10);
    wheel({-240, 0}); // sideways only: dropped
    EXPECT_EQ(grid->VScrollValue(), 10);
    EXPECT_EQ(grid->HScrollValue(), 0);
    // A fine wheel adds up to whole rows.
    for (int i = 0; i < 4; ++i)
        wheel({0, -30});
    EXPECT_EQ(grid->VScrollValue(), 10 + lines);
    wheel({0, 120 * 50});
    EXPECT_EQ(grid->VScrollValue(), 1) << "brought into range";
    EXPECT_TRUE(grid->Event_MouseWheel(0, 0, 0, 3));
    EXPECT_EQ(grid->VScrollValue(), 4);
}

TEST_F(LibraryGridKeys, HasFocusFollowsTheFocusEventsAndInitialise) {
    EXPECT_FALSE(grid->HasFocus);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(grid.get(), &in);
    EXPECT_TRUE(grid->HasFocus);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(grid.get(), &out);
    EXPECT_FALSE(grid->HasFocus);
    QApplication::sendEvent(grid.get(), &in);
    ASSERT_TRUE(grid->HasFocus);
    grid->Initialise();
    EXPECT_FALSE(grid->HasFocus);
}

} // namespace
