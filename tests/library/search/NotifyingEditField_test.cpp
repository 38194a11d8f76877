// The notifying edit field: its receivers, its focus handling and its Edit menu commands.
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "library/search/EditFieldEventReceiver.h"
#include "library/search/NotifyingEditField.h"

#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what it is told, with the field's selection at that moment.
class RecordingReceiver : public QObject, public EditFieldEventReceiver {
public:
    // Kept in the order the calls arrive. A test clears it to leave out what its own preparation
    // caused.
    QStringList calls;
    // Runs inside HandleGotFocus, while the field is still telling its receivers, so a test can
    // change the receiver set in the middle of a pass. It is empty unless a test sets it, and
    // calling an empty std::function throws, hence the check before the call.
    std::function<void()> onGotFocus;

    void HandleTextChange(QLineEdit& field) override { calls.append(QStringLiteral("text ") + field.text()); }
    void HandleGotFocus(QLineEdit& field) override {
        // The selection's size is written into the text at once, because the field selects
        // everything after telling its receivers. Read later, the size for "drums" would be 5
        // instead of 0.
        calls.append(QStringLiteral("got focus, selected %1").arg(field.selectedText().size()));
        if (onGotFocus)
            onGotFocus();
    }
    void HandleLostFocus(QLineEdit&) override { calls.append(QStringLiteral("lost focus")); }
};

// A field in an active window of its own, beside a button that can take the focus from it.
class EditFieldTest : public testing::Test {
protected:
    // Ends with the focus on `other`, so that a test's Focus(*field) is a real gain of the focus
    // and sends a notification.
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        auto* content = new QWidget;
        field = new NotifyingEditField(content);
        other = new QLineEdit(content);
        other->move(0, 40);
        window->setCentralWidget(content);
        window->show();
        // A widget has the focus only in the active window, so the window is activated and the
        // events are processed before the focus is set.
        window->activateWindow();
        QApplication::processEvents();
        other->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // The ASSERT leaves this helper and not the calling test, which goes on with a failure
    // recorded.
    void Focus(QWidget& widget) {
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(widget.hasFocus());
    }

    // Owns the content widget and, through it, both fields. The raw pointers below are valid as
    // long as this is.
    std::unique_ptr<QMainWindow> window;
    NotifyingEditField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(EditFieldTest, ReceiversAreASetHeldOnlyWhileTheyLive) {
    // HasReceiverSet tells whether a set was ever made and ReceiverCount how many are in it, so a
    // field can have a set with a count of 0.
    EXPECT_FALSE(field->HasReceiverSet());
    field->AddEventReceiver(nullptr);
    EXPECT_FALSE(field->HasReceiverSet()) << "nil makes no set";
    field->RemoveEventReceiver(nullptr);
    EXPECT_TRUE(field->HasReceiverSet()) << "a removal makes an empty one";
    EXPECT_EQ(field->ReceiverCount(), 0);

    RecordingReceiver twice;
    field->AddEventReceiver(&twice);
    field->AddEventReceiver(&twice);
    field->setText(QStringLiteral("a"));
    EXPECT_EQ(twice.calls, QStringList{QStringLiteral("text a")}) << "told once, set by code";
    field->RemoveEventReceiver(&twice);
    field->setText(QStringLiteral("ab"));
    EXPECT_EQ(twice.calls.size(), 1) << "one removal removes it entirely";

    RecordingReceiver kept;
    field->AddEventReceiver(&kept);
    {
        // Lives for this block only. The count of 2 is `kept` and `gone`, since `twice` was
        // removed above, and it is checked again after a notification has passed over the dead
        // entry.
        RecordingReceiver gone;
        field->AddEventReceiver(&gone);
        EXPECT_EQ(field->ReceiverCount(), 2);
    }
    // The destroyed receiver never removed itself: the next notification skips it.
    field->setText(QStringLiteral("abc"));
    EXPECT_EQ(kept.calls, QStringList{QStringLiteral("text abc")});
    EXPECT_EQ(field->ReceiverCount(), 1);
}

TEST_F(EditFieldTest, AReceiverRemovedDuringAPassIsNotToldInIt) {
    RecordingReceiver first;
    RecordingReceiver second;
    // Removes `second` while the field is going through its receivers. This needs `first`, added
    // first, to be told first; in the other order `second` would already have recorded a call.
    first.onGotFocus = [&] { field->RemoveEventReceiver(&second); };
    field->AddEventReceiver(&first);
    field->AddEventReceiver(&second);
    Focus(*field);
    EXPECT_EQ(first.calls.size(), 1);
    EXPECT_TRUE(second.calls.isEmpty());
}

TEST_F(EditFieldTest, GainingTheFocusTellsTheReceiversThenSelectsAllAndLosingItKeepsTheSelection) {
    RecordingReceiver receiver;
    field->AddEventReceiver(&receiver);
    field->setText(QStringLiteral("drums"));
    // Puts the insertion point inside the text with nothing selected, so that the start of 0 and
    // length of 5 below can come only from selecting all.
    field->setCursorPosition(2);
    // Drops the "text drums" call that setText caused.
    receiver.calls.clear();
    Focus(*field);
    EXPECT_EQ(receiver.calls, QStringList{QStringLiteral("got focus, selected 0")});
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 5);

    // Replaces the selection of the whole text by "rum", which must outlast the loss of the focus.
    field->setSelection(1, 3);
    Focus(*other);
    EXPECT_EQ(receiver.calls.last(), QStringLiteral("lost focus"));
    EXPECT_EQ(field->SelStart(), 1);
    EXPECT_EQ(field->SelLength(), 3);

    // Qt leaves the cursor at the end of a selection made forwards, here 4, so merely deselecting
    // would not give the start of 1 expected below.
    field->SelectNone();
    EXPECT_EQ(field->SelStart(), 1) << "the insertion point stays where the selection began";
    EXPECT_EQ(field->SelLength(), 0);

    field->clear();
    Focus(*field);
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 0);
}

// The Edit menu through the menu bar while the field has the focus: the field enables the items
// as its text and selection allow, serves them, and answers False so that the window's handler
// of the item is asked too.
TEST_F(EditFieldTest, SelectAllAndNoneThroughTheMenuBar) {
    Menu& menu = *Menu::Instance();
    // The handlers below hold this by reference, so they must not be called after the test has
    // returned.
    QStringList windowCalls;
    for (const QString& name :
         {QStringLiteral("EditSelectAllMenuItem"), QStringLiteral("EditSelectNoneMenuItem")})
        menu.AddMenuHandler(window.get(), name, [&windowCalls, name](int) {
            windowCalls.append(name);
            return false;
        });
    MenuItem& selectAll = *menu.Item(QStringLiteral("EditSelectAllMenuItem"));
    MenuItem& selectNone = *menu.Item(QStringLiteral("EditSelectNoneMenuItem"));
    Focus(*field);

    // Select All needs a text, even with the insertion point behind its last character; Select
    // None needs a selection. The third row, which selects "as", must stay last: it leaves "bass"
    // in the field and both items enabled for the triggers below.
    const struct {
        QString text;
        int selStart, selLength;
        bool allEnabled, noneEnabled;
    } situations[] = {
        {QString(), 0, 0, false, false},
        {QStringLiteral("bass"), 4, 0, true, false},
        {QStringLiteral("bass"), 1, 2, true, true},
    };
    for (const auto& situation : situations) {
        SCOPED_TRACE(situation.text.toStdString() + " " + std::to_string(situation.selLength));
        // The text goes in before the selection, because setText drops any selection. The menu is
        // updated last, so that the items reflect both.
        field->setText(situation.text);
        field->setSelection(situation.selStart, situation.selLength);
        menu.UpdateMenuItems();
        EXPECT_EQ(selectAll.isEnabled(), situation.allEnabled);
        EXPECT_EQ(selectNone.isEnabled(), situation.noneEnabled);
    }

    // Drops the loop's selection, so that 0 and 4 below are the work of Select All.
    field->setCursorPosition(1);
    selectAll.trigger();
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 4);
    field->setSelection(1, 2);
    selectNone.trigger();
    EXPECT_EQ(field->SelStart(), 1);
    EXPECT_EQ(field->SelLength(), 0);
    // One entry for each trigger, in order: the window's handler was reached although the field
    // had already served the command.
    EXPECT_EQ(windowCalls, (QStringList{QStringLiteral("EditSelectAllMenuItem"),
                                        QStringLiteral("EditSelectNoneMenuItem")}))
        << "both commands answer False";
    EXPECT_FALSE(field->_EditSelectAllMenuItem_Action());
    EXPECT_FALSE(field->_EditSelectNoneMenuItem_Action());
}

} // namespace
