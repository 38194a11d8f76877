/*
 * Exercises ModalHost along its two paths: questions answered by an installed ModalRecorder, and a
 * real QMessageBox answered by a timer. The recorder notes App's count of visible message dialogs
 * while each one is up, which lets the tests check nesting and the return to zero. A recorder
 * takes over on construction and gives way when its scope ends, so it has to exist before the
 * dialog call it should answer.
 */
#include "core/ModalHost.h"

#include "core/App.h"
#include "core/ModalRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

MessageDialog QuitQuestion() {
    MessageDialog dialog;
    dialog.icon = MessageDialog::Icon::Caution;
    dialog.message = QStringLiteral("Are you sure you want to quit?");
    dialog.actionCaption = QStringLiteral("Quit");
    dialog.cancelCaption = QStringLiteral("Cancel");
    return dialog;
}

// Plays the user of the first message box that comes up: `act` gets it once it is shown.
void WhenAMessageBoxIsUp(QObject& owner, std::function<void(QMessageBox&)> act) {
    // Start this before the blocking dialog call: the timer fires from the dialog's own event
    // loop. The owner deletes the timer, which ends the polling even if no box ever appears.
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                // Stopped before acting, so that events handled inside the action cannot trigger
                // it a second time.
                poll->stop();
                act(*box);
                return;
            }
    });
    poll->start(10);
}

TEST(ModalHost, ResponderAnswersMessageDialogsInOrder) {
    App app;
    ModalRecorder recorder;
    recorder.QueueAnswers({MessageDialogButton::Cancel});
    EXPECT_EQ(ModalHost::ShowMessageDialog(QuitQuestion()), MessageDialogButton::Cancel);
    // The single queued answer is used up, so the recorder falls back to Action.
    EXPECT_EQ(ModalHost::ShowMessageDialog(QuitQuestion()), MessageDialogButton::Action);
    ASSERT_EQ(recorder.Dialogs().size(), 2);
    EXPECT_EQ(recorder.Dialogs()[1].dialog, QuitQuestion());
    // One rather than two: the first dialog left the count when it was answered.
    EXPECT_EQ(recorder.Dialogs()[1].visibleMessageDialogCount, 1);
}

TEST(ModalHost, NestedDialogsCountEach) {
    App app;
    ModalRecorder recorder;
    int innerCount = 0;
    recorder.SetWhileShown([&](const MessageDialog& dialog) {
        // Showing the inner dialog calls this handler again; the test on the message stops that
        // from recursing without end.
        if (dialog.message == QStringLiteral("outer")) {
            MessageDialog inner;
            inner.message = QStringLiteral("inner");
            ModalHost::ShowMessageDialog(inner);
            // The inner dialog was recorded after the outer one, so it is the last entry, with
            // both counted.
            innerCount = recorder.Dialogs().last().visibleMessageDialogCount;
        }
    });
    MessageDialog outer;
    outer.message = QStringLiteral("outer");
    ModalHost::ShowMessageDialog(outer);
    EXPECT_EQ(innerCount, 2);
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
}

TEST(ModalHost, ResponderRunsModalWindows) {
    App app;
    ModalRecorder recorder;
    QDialog window;
    window.setWindowTitle(QStringLiteral("Output Preferences"));
    recorder.SetWindowAnswer([](QDialog& shown) {
        shown.setResult(QDialog::Accepted);
        return shown.result();
    });
    EXPECT_EQ(ModalHost::ShowModalWindow(window), QDialog::Accepted);
    // Windows are recorded by class name, so the title set above does not appear here.
    EXPECT_EQ(recorder.Windows(), QStringList({QStringLiteral("QDialog")}));
    // Modal windows are not message dialogs: the keyboard hooks tell them by the
    // frontmost window instead.
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
}

TEST(ModalHost, NothingIsShownOnceAQuitWasRequested) {
    App app;
    ModalRecorder recorder;
    app.Quit(0);
    QDialog window;
    // The recorder would have answered Action by default, so Cancel shows that it was not asked.
    EXPECT_EQ(ModalHost::ShowMessageDialog(QuitQuestion()), MessageDialogButton::Cancel);
    EXPECT_EQ(ModalHost::ShowModalWindow(window), QDialog::Rejected);
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    // Rejected is also the recorder's default for windows, so only this empty list proves the
    // window was never passed to it.
    EXPECT_TRUE(recorder.Windows().isEmpty());
}

// Without a responder the dialog is a real QMessageBox; a timer plays the user.
TEST(ModalHost, ShowsAMessageBoxWithTheCaptionsAndLineBreaks) {
    App app;
    MessageDialog dialog = QuitQuestion();
    dialog.message = QStringLiteral("Unable to continue:\rsomething\rQuendal will now quit.");
    QString shownText;
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts at a value no real count has, so the check below fails if the box never came up.
    int countWhileUp = -1;
    // Declared after the variables the handler captures, so it and its timer are destroyed before
    // them.
    QObject user;
    WhenAMessageBoxIsUp(user, [&](QMessageBox& box) {
        shownText = box.text();
        icon = box.icon();
        for (QAbstractButton* button : box.buttons())
            captions.append(button->text());
        countWhileUp = app.VisibleMessageDialogCount();
        box.escapeButton()->click();
    });
    EXPECT_EQ(ModalHost::ShowMessageDialog(dialog), MessageDialogButton::Cancel);
    EXPECT_EQ(shownText, QStringLiteral("Unable to continue:\nsomething\nQuendal will now quit."));
    // Button order varies with the platform's style, so the captions are compared sorted.
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Cancel"), QStringLiteral("Quit")}));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(countWhileUp, 1);
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
}

TEST(ModalHost, ResponderIsRestoredWhenItsScopeEnds) {
    ModalRecorder outer;
    {
        ModalRecorder inner;
        ModalHost::ShowMessageDialog(QuitQuestion());
        EXPECT_EQ(inner.Dialogs().size(), 1);
    }
    ModalHost::ShowMessageDialog(QuitQuestion());
    EXPECT_EQ(outer.Dialogs().size(), 1);
    // No App exists in this test, which the recorder marks with -1.
    EXPECT_EQ(outer.Dialogs()[0].visibleMessageDialogCount, -1);
}

} // namespace
