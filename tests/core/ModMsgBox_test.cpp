/*
 * Checks the error boxes: what the dialog contains, how many are counted as visible, and whether
 * the program is asked to quit. Each test sets up an App, which holds the count and the quit
 * request, and a ModalRecorder, which keeps the dialogs raised, before it calls ModMsgBox. A fatal
 * box sets the quit request, and from then on further boxes are suppressed.
 */
#include "core/ModMsgBox.h"

#include "core/App.h"
#include "core/ModalRecorder.h"

#include <gtest/gtest.h>

namespace {

// Builds the dialog that both the plain and the fatal box are compared with. Fields not set here
// keep the defaults of MessageDialog.
MessageDialog ErrorBox(const QString& message) {
    MessageDialog dialog;
    dialog.icon = MessageDialog::Icon::Caution;
    dialog.message = message;
    dialog.actionCaption = QStringLiteral("OK");
    return dialog;
}

TEST(ModMsgBox, ErrorBoxIsACautionWithOnlyOkAndCountsWhileUp) {
    App app;
    ModalRecorder recorder;
    ModMsgBox::ErrorMessageBox(QStringLiteral("The deck could not load the track."));

    ASSERT_EQ(recorder.Dialogs().size(), 1);
    EXPECT_EQ(recorder.Dialogs()[0].dialog, ErrorBox(QStringLiteral("The deck could not load the track.")));
    // The recorder notes the count while the box is up, so it reads 1 here although the app is
    // back at 0 afterwards.
    EXPECT_EQ(recorder.Dialogs()[0].visibleMessageDialogCount, 1);
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
    EXPECT_FALSE(app.QuitRequested());
}

TEST(ModMsgBox, ErrorBoxWithCodeAppendsItInParentheses) {
    App app;
    ModalRecorder recorder;
    ModMsgBox::ErrorMessageBox(QStringLiteral("Unable to set channels"), -50);
    // Code 0 is appended like any other, and an empty message still gets the separating space,
    // giving " (2147483647)" for the largest 32-bit value.
    ModMsgBox::ErrorMessageBox(QStringLiteral("x"), 0);
    ModMsgBox::ErrorMessageBox(QString(), 2147483647);
    EXPECT_EQ(recorder.Messages(), QStringList({QStringLiteral("Unable to set channels (-50)"),
                                                QStringLiteral("x (0)"), QStringLiteral(" (2147483647)")}));
}

TEST(ModMsgBox, FatalBoxFramesTheMessageAndAsksToQuit) {
    App app;
    ModalRecorder recorder;
    ModMsgBox::FatalErrorMessageBox(QStringLiteral("Unable to load any Controller Plug-Ins"));

    ASSERT_EQ(recorder.Dialogs().size(), 1);
    // The parts are separated by carriage returns, not line feeds, and the comparison is exact.
    EXPECT_EQ(recorder.Dialogs()[0].dialog,
              ErrorBox(QStringLiteral("Unable to continue:\rUnable to load any Controller Plug-Ins\r"
                                      "Quendal will now quit.")));
    EXPECT_EQ(recorder.Dialogs()[0].visibleMessageDialogCount, 1);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
}

// A second failure after the fatal box (the caller's own failure path, another step of
// start-up) shows nothing more: the program is already quitting.
TEST(ModMsgBox, NothingFurtherIsShownOnceTheFatalBoxAskedToQuit) {
    App app;
    ModalRecorder recorder;
    ModMsgBox::FatalErrorMessageBox(QStringLiteral("InstallApplicationEventHandler error -9860"));
    ModMsgBox::ErrorMessageBox(QStringLiteral("No sound devices were found"));
    ModMsgBox::FatalErrorMessageBox(QStringLiteral("again"));

    // A size of 1 shows that neither the plain nor the second fatal call raised a box.
    EXPECT_EQ(recorder.Dialogs().size(), 1);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
}

} // namespace
