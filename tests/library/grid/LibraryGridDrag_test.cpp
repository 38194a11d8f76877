// Tracks dragged out of the grid over a real song database file: which presses keep the
// selection, when a drag starts, what it carries (the tracks' UniqueIDs in selection order) and
// with which picture; a drop target standing in for a deck reads the ids back and refuses the
// same data from outside the program.
#include "GridFixture.h"
#include "core/App.h"
#include "core/DragItems.h"
#include "core/DragService.h"
#include "core/MacModifiers.h"
#include "library/grid/LibraryGridDragPictures.h"
#include "support/qt/DropOnWidget.h"
#include "support/qt/MouseEvents.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>

namespace gridtest {
namespace {

// Reads the program's drags as a deck does: library rows' UniqueIDs in item order, and only from
// a drag this program runs.
class StandInDeck : public QWidget {
public:
    StandInDeck() { setAcceptDrops(true); }
    std::vector<QByteArray> ids;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (Ours(event->mimeData()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const auto items = Ours(event->mimeData()) ? DragItems::Read(*event->mimeData()) : std::nullopt;
        if (!items)
            return;
        for (const DragItem& item : *items)
            if (item.type == DragItems::kLibraryRow)
                ids.push_back(item.data);
        event->acceptProposedAction();
    }

private:
    static bool Ours(const QMimeData* data) {
        return DragService::IsOurRunningDrag(data) && data->hasFormat(DragItems::kMimeType);
    }
};

std::vector<QByteArray> Texts(std::initializer_list<int> ids) {
    std::vector<QByteArray> texts;
    for (const int id : ids)
        texts.push_back(QByteArray::number(id));
    return texts;
}

// The library rows' data of a drag's items; any other item shows as "?".
std::vector<QByteArray> RowTexts(const std::vector<DragItem>& items) {
    std::vector<QByteArray> texts;
    for (const DragItem& item : items)
        texts.push_back(item.type == DragItems::kLibraryRow ? item.data : QByteArrayLiteral("?"));
    return texts;
}

class GridDrag : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        select(kMasterPlaylist);
        ASSERT_EQ(grid->Rows(), 11);
        // The rows in name order with their UniqueIDs, for reading the drags.
        for (int row = 1; row <= grid->Rows(); ++row)
            idOfRow[row] = grid->RowItemData(row);
    }

    // Selects rows one after the other, as Ctrl-clicks do.
    void SelectInOrder(std::initializer_list<int> rows) {
        grid->clearSelection();
        for (const int row : rows)
            grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The middle of a row's first cell, in the viewport's and in the grid's coordinates.
    QPoint OnRow(int row) const { return grid->visualRect(grid->model()->index(row - 1, 0)).center(); }
    QPoint InGrid(QPoint viewportPoint) const { return grid->viewport()->mapTo(grid.get(), viewportPoint); }

    std::map<int, int> idOfRow;
    StandInDeck deck;
    DropOnWidget performer{deck};
    DragService::ScopedPerformer performing{performer};
};

TEST_F(GridDrag, APressOnASelectedRowKeepsTheSelectionAndAOnePixelMoveDragsItInOrder) {
    SelectInOrder({5, 2, 7, 1, 3});
    const QPoint press = OnRow(7);
    SendMouse(*grid->viewport(), QEvent::MouseButtonPress, press);
    EXPECT_EQ(grid->SelectedRowCount(), 5) << "the press keeps the selection";
    EXPECT_EQ(grid->LastMouseDownRow, 7);
    SendMouse(*grid->viewport(), QEvent::MouseMove, press);
    EXPECT_EQ(performer.drags, 0) << "no drag on the press point";
    SendMouse(*grid->viewport(), QEvent::MouseMove, press + QPoint(1, 0));
    ASSERT_EQ(performer.drags, 1);
    SendMouse(*grid->viewport(), QEvent::MouseMove, press + QPoint(9, 3));
    SendMouse(*grid->viewport(), QEvent::MouseButtonRelease, press + QPoint(9, 3));
    EXPECT_EQ(performer.drags, 1) << "one drag per press";
    EXPECT_EQ(grid->SelectedRowCount(), 5);

    const std::vector<QByteArray> expected =
        Texts({idOfRow[5], idOfRow[2], idOfRow[7], idOfRow[1], idOfRow[3]});
    EXPECT_EQ(RowTexts(performer.carried), expected);
    EXPECT_EQ(deck.ids, expected) << "the deck reads them back in order";
    EXPECT_EQ(performer.picture, LibraryGridDragPictures::SeveralRows(5).toImage());
    EXPECT_EQ(performer.picture.size(), QSize(61, 36));
    EXPECT_EQ(performer.hotSpot, QPoint(13, 16));
    EXPECT_EQ(LibraryGridDragPictures::Badge(5).size(), QSize(26, 26));
    EXPECT_NE(LibraryGridDragPictures::Badge(5), LibraryGridDragPictures::Badge(6))
        << "the badge shows the count";
}

TEST_F(GridDrag, BadgesGrowWithTheCount) {
    for (const auto& [count, width] :
         {std::pair{1, 26}, {99, 26}, {100, 36}, {999, 36}, {1000, 41}, {25000, 41}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(LibraryGridDragPictures::Badge(count).size(), QSize(width, 26));
        EXPECT_EQ(LibraryGridDragPictures::SeveralRows(count).size(), QSize(61, 36));
    }
}

TEST_F(GridDrag, OneRowDragsItsOutlineWithOneItem) {
    grid->SetVScrollValue(1);
    SelectInOrder({4});
    const QPoint press = OnRow(4) + QPoint(3, 2);
    SendMouse(*grid->viewport(), QEvent::MouseButtonPress, press);
    SendMouse(*grid->viewport(), QEvent::MouseMove, press + QPoint(0, 1));
    SendMouse(*grid->viewport(), QEvent::MouseButtonRelease, press + QPoint(0, 1));
    ASSERT_EQ(performer.drags, 1);
    EXPECT_EQ(RowTexts(performer.carried), Texts({idOfRow[4]}));
    EXPECT_EQ(deck.ids, Texts({idOfRow[4]}));
    const int rowHeight = grid->DefaultRowHeight();
    EXPECT_EQ(performer.picture.size(), QSize(grid->GetMeasure(2), rowHeight));
    const QPoint pressed = InGrid(press);
    EXPECT_EQ(performer.hotSpot, pressed - QPoint(1, grid->GetMeasure(0) + 3 * rowHeight + 1));
}

TEST_F(GridDrag, PressesThatDoNotStartADrag) {
    SelectInOrder({2, 3});
    {
        // Ctrl (the Command key) on a selected row: the view's own handling takes the row out.
        MacModifiers::ScopedHeldKeys command(Qt::ControlModifier);
        const QPoint at = InGrid(OnRow(2));
        grid->CancelEventAction = false;
        EXPECT_FALSE(grid->Event_MouseDown(at.x(), at.y()));
        EXPECT_FALSE(grid->CancelEventAction) << "passed on";
        SendMouse(*grid->viewport(), QEvent::MouseButtonPress, OnRow(2), Qt::ControlModifier);
        SendMouse(*grid->viewport(), QEvent::MouseMove, OnRow(2) + QPoint(2, 0), Qt::ControlModifier);
        SendMouse(*grid->viewport(), QEvent::MouseButtonRelease, OnRow(2) + QPoint(2, 0),
                  Qt::ControlModifier);
        EXPECT_FALSE(grid->RowIsSelected(2));
        EXPECT_EQ(performer.drags, 0) << "the pressed row is no longer selected";
    }

    // On the header line: passed on, and a drag after it answers False.
    SelectInOrder({2, 3});
    EXPECT_FALSE(grid->Event_MouseDown(40, 3));
    EXPECT_EQ(grid->LastMouseDownRow, 0);
    const QPoint row2 = InGrid(OnRow(2));
    EXPECT_FALSE(grid->Event_MouseDrag(row2.x(), row2.y()));
    EXPECT_FALSE(grid->Event_MouseDrag(41, 3));
    EXPECT_EQ(performer.drags, 0);

    // On the press point: nothing, but the event is taken.
    grid->CancelEventAction = false;
    EXPECT_TRUE(grid->Event_MouseDrag(40, 3));
    EXPECT_TRUE(grid->CancelEventAction);

    // Below the last row, and right of the last column: the selection goes.
    const int below = grid->GetMeasure(0) + (grid->Rows() + 1) * grid->DefaultRowHeight();
    ASSERT_LT(below, grid->height());
    EXPECT_FALSE(grid->Event_MouseDown(20, below));
    EXPECT_EQ(grid->SelectedRowCount(), 0);
    SelectInOrder({2, 3});
    grid->resize(grid->GetMeasure(2) + 200, grid->height());
    const QPoint row5 = InGrid(OnRow(5));
    EXPECT_FALSE(grid->Event_MouseDown(grid->GetMeasure(2) + 100, row5.y()));
    EXPECT_EQ(grid->SelectedRowCount(), 0);
}

TEST_F(GridDrag, AnotherWindowInFrontPassesTheDragOn) {
    App app;
    SelectInOrder({2, 3});
    QWidget front;
    front.show();
    front.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(app.FrontmostVisibleWindow(), &front);
    const QPoint at = InGrid(OnRow(2));
    EXPECT_TRUE(grid->Event_MouseDown(at.x(), at.y()));
    EXPECT_FALSE(grid->Event_MouseDrag(at.x() + 1, at.y()));
    EXPECT_EQ(performer.drags, 0);
}

TEST_F(GridDrag, TheDecksAreServedAfterEveryTenthRow) {
    for (int id = 101; id <= 114; ++id) {
        insertTrack({id, QStringLiteral("Zz %1").arg(id)});
        addToPlaylist(kMasterPlaylist, id, id);
    }
    select(kMasterPlaylist);
    ASSERT_EQ(grid->Rows(), 25);
    grid->selectAll();
    // Every row read before the drag, so that filling rows adds no service of its own.
    for (int row = 1; row <= 25; ++row)
        idOfRow[row] = grid->RowItemData(row);
    int addedAtService = 0;
    std::vector<int> servedAfter;
    environment->onTask = [&] { servedAfter.push_back(++addedAtService); };
    const QPoint at = InGrid(OnRow(1));
    ASSERT_TRUE(grid->Event_MouseDown(at.x(), at.y()));
    ASSERT_TRUE(grid->Event_MouseDrag(at.x(), at.y() + 1));
    environment->onTask = nullptr;
    EXPECT_EQ(servedAfter.size(), 2U) << "after rows 10 and 20";
    ASSERT_EQ(performer.carried.size(), 25U);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(performer.carried[size_t(row - 1)].data, QByteArray::number(idOfRow[row]));
}

TEST_F(GridDrag, TheStandInDeckRefusesOurDataFromOutsideTheProgram) {
    QMimeData data;
    DragItems::Write(data, {{DragItems::kLibraryRow, QByteArray::number(idOfRow[1])}});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&deck, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&deck, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(deck.ids.empty());
}

} // namespace
} // namespace gridtest
