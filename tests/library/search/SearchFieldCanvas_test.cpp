// The search box: its layout, its clear button (shown, hit, pressed, dragged off and back), its
// look when the focus leaves it empty, and its failures reported to its owner.
#include "controls/RackGeometry.h"
#include "library/search/SearchFieldCanvas.h"
#include "library/search/SearchFieldPictures.h"
#include "library/search/SearchNotifyingEditField.h"
#include "support/BuildTree.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The rack's stored places: the box at (744, 219), 220 x 27 (stored 30 high here, which the box
// corrects), the field at (802, 223), 80 x 18, both in window coordinates.
class SearchFieldCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        content = new QWidget;
        window->setCentralWidget(content);
        window->resize(1024, 600);
        RackGeometry::SetContentArea(*content);
        box = new SearchFieldCanvas(content);
        box->setGeometry(744, 219, 220, 30);
        field = new SearchNotifyingEditField(box);
        RackGeometry::Move(*field, 802, 223);
        field->resize(80, 18);
        other = new QLineEdit(content);
        box->ExceptionRaised = [this](const std::exception&, const QString& operation) {
            failures.append(operation);
        };
        window->show();
        window->activateWindow();
        box->Event_Open();
        QApplication::processEvents();
        other->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void TearDown() override {
        box->Event_Close();
        window.reset();
    }

    void Focus(QWidget& widget) {
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(widget.hasFocus());
    }
    // A key typed into the field, as the keyboard delivers it.
    void Type(const QString& text, Qt::Key key = Qt::Key_unknown) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
    }
    // The clear button's middle and a corner of its box (off the button's shape).
    QPoint ButtonMiddle() const {
        return {box->width() - SearchFieldPictures::RightSearchCap().width() - 8 + 6, 7 + 6};
    }
    // A point of the button's disc beside its cross.
    QPoint ButtonDisc() const { return ButtonMiddle() - QPoint(0, 4); }
    QPoint ButtonCorner() const {
        return {box->width() - SearchFieldPictures::RightSearchCap().width() - 8, 7};
    }
    QColor TextColour() const { return field->palette().color(QPalette::Text); }
    // The box as painted, with its field, saved beside the test output under `name`.
    QImage Grab(const QString& name) const {
        QApplication::processEvents();
        const QImage grab = content->grab(QRect(734, 209, 240, 47)).toImage();
        const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
        QDir().mkpath(folder);
        EXPECT_TRUE(grab.save(QStringLiteral("%1/search-%2.png").arg(folder, name)));
        return grab;
    }

    std::unique_ptr<QMainWindow> window;
    QWidget* content = nullptr;
    SearchFieldCanvas* box = nullptr;
    SearchNotifyingEditField* field = nullptr;
    QLineEdit* other = nullptr;
    QStringList failures;
};

TEST_F(SearchFieldCanvasTest, OpenSizesTheBoxAndLaysTheFieldOutInsideIt) {
    EXPECT_EQ(QRect(RackGeometry::WindowPos(*box), box->size()), QRect(744, 219, 220, 27));
    EXPECT_EQ(QRect(RackGeometry::WindowPos(*field), field->size()), QRect(766, 225, 176, 16));
    EXPECT_EQ(box->TextField(), field);
    EXPECT_FALSE(field->hasFrame());

    // A resize moves the field at the next paint, not before.
    box->resize(300, 27);
    EXPECT_EQ(field->width(), 176);
    box->grab();
    EXPECT_EQ(QRect(RackGeometry::WindowPos(*field), field->size()), QRect(766, 225, 256, 16));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchFieldCanvasTest, TheClearButtonShowsWhileThereIsTextAndHasFocusFollowsTheField) {
    EXPECT_FALSE(box->HasFocus);
    Focus(*field);
    EXPECT_TRUE(box->HasFocus);
    EXPECT_FALSE(box->HasSearchData());
    const QImage empty = box->grab().toImage();
    Type(QStringLiteral("k"), Qt::Key_K);
    EXPECT_TRUE(box->HasSearchData()) << "the first character shows the button";
    const QImage withButton = box->grab().toImage();
    Grab(QStringLiteral("one-letter"));
    EXPECT_NE(withButton.pixel(ButtonDisc()), empty.pixel(ButtonDisc()));
    Type(QString(), Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(box->HasSearchData()) << "the last one hides it";
    EXPECT_EQ(box->grab().toImage().pixel(ButtonDisc()), empty.pixel(ButtonDisc()));

    Focus(*other);
    EXPECT_FALSE(box->HasFocus);
    EXPECT_EQ(TextColour(), QColor(127, 127, 127)) << "leaving an empty field greys it";
    Grab(QStringLiteral("empty-unfocused"));
    Focus(*field);
    Type(QStringLiteral("x"), Qt::Key_X);
    EXPECT_EQ(TextColour(), QColor(0, 0, 0));

    // A change while the field lacks the focus leaves the box as it was.
    Focus(*other);
    field->setText(QString());
    EXPECT_TRUE(box->HasSearchData());
    box->SetSearchData(QString());
    EXPECT_TRUE(box->HasSearchData()) << "writing \"\" shows the button beside an empty text";
    EXPECT_EQ(box->SearchData(), QString());
    box->SetSearchData(QStringLiteral("house"));
    EXPECT_EQ(box->SearchData(), QStringLiteral("house"));
    box->update();
    Grab(QStringLiteral("text-unfocused"));
}

TEST_F(SearchFieldCanvasTest, TheClearButtonClearsOnlyWhenReleasedOnIt) {
    int searches = 0;
    box->SearchChanged = [&searches] { ++searches; };
    Focus(*field);
    Type(QStringLiteral("t"), Qt::Key_T);
    Focus(*other);

    const QPoint on = ButtonMiddle();
    const QPoint off(20, 13);
    ASSERT_TRUE(box->Event_MouseDown(on.x(), on.y()));
    EXPECT_TRUE(box->ClearButtonPressed());
    box->Event_MouseDrag(off.x(), off.y());
    EXPECT_FALSE(box->ClearButtonPressed()) << "drawn released once the mouse leaves it";
    box->Event_MouseUp(off.x(), off.y());
    EXPECT_EQ(field->text(), QStringLiteral("t"));
    EXPECT_EQ(searches, 0);

    ASSERT_TRUE(box->Event_MouseDown(on.x(), on.y()));
    box->Event_MouseDrag(off.x(), off.y());
    box->Event_MouseDrag(on.x(), on.y());
    EXPECT_TRUE(box->ClearButtonPressed()) << "held down again";
    box->Event_MouseUp(on.x() + 30, on.y());
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(box->HasSearchData());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(searches, 1);

    // Off the button's shape inside its box: not taken.
    const QPoint corner = ButtonCorner();
    EXPECT_FALSE(box->Event_MouseDown(corner.x(), corner.y()));
    EXPECT_FALSE(box->IsClearButtonClick(corner.x(), corner.y()));
    EXPECT_FALSE(box->Event_MouseDown(on.x(), 6));

    // ClearClicked answering True stops the clear.
    field->setText(QStringLiteral("keep"));
    box->ClearClicked = [] { return true; };
    ASSERT_TRUE(box->Event_MouseDown(on.x(), on.y()));
    box->Event_MouseUp(on.x(), on.y());
    EXPECT_EQ(field->text(), QStringLiteral("keep"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchFieldCanvasTest, WithoutAnEditFieldEachOperationReportsItsFailure) {
    SearchFieldCanvas lone(content);
    lone.resize(220, 27);
    QStringList reported;
    lone.ExceptionRaised = [&reported](const std::exception&, const QString& operation) {
        reported.append(operation);
    };
    lone.Event_Open();
    EXPECT_EQ(lone.TextField(), nullptr);
    lone.SetSearchData(QStringLiteral("x"));
    EXPECT_FALSE(lone.HasSearchData()) << "the failed write changes nothing";
    const QPoint on = ButtonMiddle();
    ASSERT_TRUE(lone.Event_MouseDown(on.x(), on.y()));
    lone.Event_MouseUp(on.x(), on.y());
    lone.HandleLostFocus(*other);
    EXPECT_EQ(reported,
              (QStringList{QStringLiteral("SetSearchData"), QStringLiteral("HandleClearButtonAction"),
                           QStringLiteral("HandleLostFocus")}));

    // An error inside the owner's handler goes on to the caller.
    lone.ExceptionRaised = [](const std::exception& error, const QString&) { throw error; };
    EXPECT_ANY_THROW(lone.SetSearchData(QStringLiteral("x")));
}

} // namespace
