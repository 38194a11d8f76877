/*
 * Puts message boxes, modal windows and popup menus on screen, or hands them to an installed
 * responder. Each entry point first looks for a requested quit and then gives the dismissing
 * answer, next tries the responder, and only then runs a Qt modal loop. The start-up variant adds
 * a way out around the ordinary window path.
 */
#include "core/ModalHost.h"

#include "core/App.h"
#include "core/DisplayedText.h"
#include "core/StartUpWayOut.h"

#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace ModalHost {

namespace {

// Not owned; null means that the user answers. ScopedResponder swaps it without a lock.
Responder* installedResponder = nullptr;

bool QuitRequested() {
    const App* app = App::Instance();
    return app != nullptr && app->QuitRequested();
}

bool StartingUp() {
    const App* app = App::Instance();
    return app != nullptr && app->StartingUp();
}

// Counts a message dialog as visible while it lives, however its showing ends.
class VisibleMessageDialog {
public:
    VisibleMessageDialog() : app_(App::Instance()) {
        if (app_ != nullptr)
            app_->IncrementVisibleMessageDialogCount();
    }
    ~VisibleMessageDialog() {
        if (app_ != nullptr)
            app_->DecrementVisibleMessageDialogCount();
    }
    VisibleMessageDialog(const VisibleMessageDialog&) = delete;
    VisibleMessageDialog& operator=(const VisibleMessageDialog&) = delete;

private:
    // Kept from construction so that the decrement reaches the App that was incremented; null when
    // there was none, and then nothing is counted.
    App* app_;
};

QMessageBox::Icon BoxIcon(MessageDialog::Icon icon) {
    switch (icon) {
    case MessageDialog::Icon::Note:
        return QMessageBox::Information;
    case MessageDialog::Icon::Caution:
        return QMessageBox::Warning;
    case MessageDialog::Icon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageDialogButton ExecMessageBox(const MessageDialog& dialog) {
    QMessageBox box;
    box.setIcon(BoxIcon(dialog.icon));
    box.setWindowTitle(dialog.title);
    // Plain text keeps Qt from reading markup in a message, such as a "<b>" in a file name.
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayedText(dialog.message));
    QPushButton* action = box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
    box.setDefaultButton(action);
    if (!dialog.cancelCaption.isEmpty())
        box.setEscapeButton(box.addButton(dialog.cancelCaption, QMessageBox::RejectRole));
    // Declared after the box, so it is destroyed first, and filled only for a box without Cancel
    // during start-up.
    std::optional<StartUpWayOut> wayOut;
    if (dialog.cancelCaption.isEmpty() && StartingUp())
        wayOut.emplace(box);
    box.exec();
    // Every outcome but a press of the action button counts as Cancel, including a null
    // clickedButton() when the loop ended without a press.
    return box.clickedButton() == action ? MessageDialogButton::Action : MessageDialogButton::Cancel;
}

} // namespace

MessageDialogButton ShowMessageDialog(const MessageDialog& dialog) {
    if (QuitRequested())
        return MessageDialogButton::Cancel;
    // Needs a name: an unnamed temporary would lower the count again before the dialog is
    // answered.
    const VisibleMessageDialog counted;
    if (installedResponder != nullptr)
        return installedResponder->AnswerMessageDialog(dialog);
    return ExecMessageBox(dialog);
}

int ShowStartUpWindow(QDialog& window) {
    if (QuitRequested())
        return QDialog::Rejected;
    const StartUpWayOut wayOut(window);
    return ShowModalWindow(window);
}

int ShowModalWindow(QDialog& window) {
    if (QuitRequested())
        return QDialog::Rejected;
    if (installedResponder != nullptr)
        return installedResponder->AnswerModalWindow(window);
    const int result = window.exec();
    // The quit of the program ends the modal loop but leaves the window up.
    if (window.isVisible()) {
        window.hide();
        return QDialog::Rejected;
    }
    return result;
}

QAction* ShowPopupMenu(QMenu& menu, const QPoint& at, QAction* placed) {
    if (QuitRequested())
        return nullptr;
    if (installedResponder != nullptr)
        return installedResponder->AnswerPopupMenu(menu, at, placed);
    return menu.exec(at, placed);
}

QAction* Responder::AnswerPopupMenu(QMenu&, const QPoint&, QAction*) {
    return nullptr;
}

// Nested responders must end in reverse order: with A then B, B's end reinstalls A and A's end
// restores what preceded it.
ScopedResponder::ScopedResponder(Responder& responder) : previous_(installedResponder) {
    installedResponder = &responder;
}

ScopedResponder::~ScopedResponder() {
    installedResponder = previous_;
}

} // namespace ModalHost
