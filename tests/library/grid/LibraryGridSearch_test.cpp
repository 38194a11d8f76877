// The search words reach the grid over a real song database file: once per pause of 500 ms in
// the typing, through the search box's field; the clear button searches again with "".
#include "GridFixture.h"
#include "library/search/SearchFieldCanvas.h"
#include "library/search/SearchFieldPictures.h"
#include "library/search/SearchNotifyingEditField.h"
#include "library/search/SearchTextChangeTimer.h"
#include "support/qt/SteppedClock.h"

#include <QKeyEvent>

namespace gridtest {
namespace {

// Drives the search box as a user does and watches the grid's query text and rows. Letters go to
// the field as key events, the field waits for a pause, and the text then reaches the grid through
// the rack. The stepped clock moves that pause on by hand, so its edge is tested to the
// millisecond. The window must be shown and active before the field can take the focus, and it
// goes before the fixture's grid does.
class GridSearch : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        select(kMasterPlaylist);
        window = std::make_unique<QWidget>();
        box = new SearchFieldCanvas(window.get());
        box->setGeometry(0, 0, 220, 27);
        field = new SearchNotifyingEditField(box);
        window->show();
        window->activateWindow();
        box->Event_Open();
        QApplication::processEvents();
        field->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
    }
    void TearDown() override {
        window.reset();
        GridTest::TearDown();
    }

    void Type(const QString& letter) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(field, &press);
    }

    SteppedClock clock;
    std::unique_ptr<QWidget> window;
    SearchFieldCanvas* box = nullptr;
    SearchNotifyingEditField* field = nullptr;
};

TEST_F(GridSearch, ThreeLettersTypedInOnePauseSearchOnceHalfASecondAfterTheLast) {
    ASSERT_EQ(grid->Rows(), 11);
    Type(QStringLiteral("b"));
    // With "b" typed at 0 ms, "j" follows at 300 and "ö" at 799. Each letter starts the pause
    // again, so nothing is due at 1298 and the search runs at 1299.
    clock.AdvanceMs(300);
    Type(QStringLiteral("j"));
    clock.AdvanceMs(499);
    Type(QStringLiteral("ö"));
    clock.AdvanceMs(499);
    EXPECT_EQ(grid->SQLSearchText(), QString()) << "nothing for the one- and two-letter texts";
    EXPECT_EQ(grid->Rows(), 11);
    clock.AdvanceMs(1);
    EXPECT_EQ(grid->SQLSearchText(), QStringLiteral("bjö"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Army of Me"), QStringLiteral("Hyper-ballad"),
                                    QStringLiteral("Jóga")}));

    // The clear button: the text goes, the field keeps the focus, the search runs again with "".
    const int left = box->width() - SearchFieldPictures::RightSearchCap().width() - 8;
    ASSERT_TRUE(box->Event_MouseDown(left + 6, 13));
    box->Event_MouseUp(left + 6, 13);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(field->hasFocus());
    // Clearing waits for the same pause as typing, so the three found rows stay until the last
    // millisecond.
    clock.AdvanceMs(499);
    EXPECT_EQ(grid->Rows(), 3);
    clock.AdvanceMs(1);
    EXPECT_EQ(grid->SQLSearchText(), QString());
    EXPECT_EQ(grid->Rows(), 11);
}

TEST_F(GridSearch, APendingSearchDiesWithTheFieldOrWithoutARack) {
    Type(QStringLiteral("m"));
    // Deleting a child widget also takes it out of its parent, so the window does not delete it
    // again in TearDown.
    delete field;
    clock.AdvanceMs(1000);
    EXPECT_EQ(grid->SQLSearchText(), QString()) << "the destroyed field sent nothing";

    auto lone = std::make_unique<SearchNotifyingEditField>();
    lone->setText(QStringLiteral("moon"));
    ModPrefs::SetMyRack(nullptr);
    clock.AdvanceMs(500);
    // The rack is back before the check, so an empty search text means the field did not keep its
    // text for later.
    ModPrefs::SetMyRack(&rack);
    EXPECT_EQ(grid->SQLSearchText(), QString()) << "no rack window: the text is dropped";
    EXPECT_EQ(lone->PendingSearch()->Mode(), Timer::ModeOff);
}

} // namespace
} // namespace gridtest
