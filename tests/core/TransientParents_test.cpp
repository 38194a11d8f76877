// The parent a dialog names when it is shown: a window of the program that shows (its own
// parent window first, else the frontmost ordinary window), never a hidden or minimised one,
// never one that names the dialog itself; with none to name, the dialog shows as an ordinary
// window.
#include "core/TransientParents.h"
#include "core/WindowOrder.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TransientParentsTest : public testing::Test {
protected:
    WindowOrder order;
    TransientParents parents{order};
    QMainWindow rack;
    QMainWindow other;

    static void Show(QWidget& window) {
        window.show();
        QApplication::processEvents();
    }
    // The window `dialog` names once shown; its window system window's kind in `type`.
    static QWindow* ShownParent(QWidget& dialog, Qt::WindowType* type = nullptr) {
        Show(dialog);
        if (type != nullptr)
            *type = dialog.windowHandle()->type();
        return dialog.windowHandle()->transientParent();
    }
};

TEST_F(TransientParentsTest, ADialogNamesAWindowThatShowsOrNone) {
    enum class Named { Rack, Other, None };
    const struct {
        const char* name;
        bool rackShows;
        bool rackMinimised;
        bool otherShows;
        bool otherIsParent;
        Named named;
    } rows[] = {
        {"the frontmost window that shows", true, false, false, false, Named::Rack},
        {"none when no window shows", false, false, false, false, Named::None},
        {"none when the only window is minimised", true, true, false, false, Named::None},
        {"not its parent window while that is hidden", true, false, false, true, Named::Rack},
        {"its parent window while that shows, though another is in front", true, false, true, true,
         Named::Other},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherShows)
            Show(other);
        if (row.rackShows)
            Show(rack);
        if (row.rackMinimised) {
            rack.showMinimized();
            QApplication::processEvents();
        }
        auto dialog = std::make_unique<QDialog>(row.otherIsParent ? &other : nullptr);
        Qt::WindowType type = Qt::Widget;
        QWindow* named = ShownParent(*dialog, &type);
        QWindow* expected = row.named == Named::Rack    ? rack.windowHandle()
                            : row.named == Named::Other ? other.windowHandle()
                                                        : nullptr;
        EXPECT_EQ(named, expected);
        // With no parent to name the window system shows an ordinary window, which names none.
        EXPECT_EQ(type, expected != nullptr ? Qt::Dialog : Qt::Window);
        EXPECT_EQ(dialog->windowType(), Qt::Dialog);
        dialog.reset();
        rack.hide();
        other.hide();
        rack.setWindowState(Qt::WindowNoState);
    }
}

TEST_F(TransientParentsTest, ADialogShownAgainNamesTheWindowShowingThen) {
    QDialog progress;
    EXPECT_EQ(ShownParent(progress), nullptr);
    progress.hide();
    Show(rack);
    Qt::WindowType type = Qt::Widget;
    EXPECT_EQ(ShownParent(progress, &type), rack.windowHandle());
    EXPECT_EQ(type, Qt::Dialog);
}

TEST_F(TransientParentsTest, ADialogNamesNoOtherDialogNorAWindowThatNamesIt) {
    // A progress window up alone, a box over it, then an ordinary window of the progress
    // window's, and the progress window shown again while that is in front: naming it would
    // make a loop.
    QDialog progress;
    EXPECT_EQ(ShownParent(progress), nullptr);
    QDialog box;
    EXPECT_EQ(ShownParent(box), nullptr);
    QWidget owned(&progress, Qt::Window);
    Show(owned);
    ASSERT_EQ(owned.windowHandle()->transientParent(), progress.windowHandle());
    progress.hide();
    EXPECT_EQ(ShownParent(progress), nullptr);
}

} // namespace
