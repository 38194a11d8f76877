#pragma once
// The one place that shows the program's message dialogs and modal windows. A test
// installs a Responder, which answers in place of the user without anything being shown.
#include "core/MessageDialog.h"

class QAction;
class QDialog;
class QMenu;
class QPoint;

namespace ModalHost {

// Shows `dialog` modally and returns the button that closed it. While it is up it counts
// in App::VisibleMessageDialogCount; callers do not count it themselves. Once the program
// was asked to quit nothing further is shown and the answer is Cancel.
MessageDialogButton ShowMessageDialog(const MessageDialog& dialog);

// Runs `window` modally (QDialog::exec) and returns its result code (QDialog::Accepted or
// QDialog::Rejected, or what the window passed to done()). Once the program was asked
// to quit the window is not shown and the result is QDialog::Rejected.
int ShowModalWindow(QDialog& window);

// ShowModalWindow for a window start-up shows without Cancel (the setup assistant, a
// preferences window start-up needs answered): while it is up its window manager's close
// and the Quit command quit the program (StartUpWayOut). So does a message box without
// Cancel that ShowMessageDialog shows while the program starts up.
int ShowStartUpWindow(QDialog& window);

// Pops `menu` up at `at` (global screen pixels) and returns the action chosen, from the menu
// or one of its submenus, or null when it was dismissed. With `placed` (an action of `menu`)
// that item is put at the point, else the menu's top-left corner is. Once the program was
// asked to quit nothing is shown and the answer is null.
QAction* ShowPopupMenu(QMenu& menu, const QPoint& at, QAction* placed = nullptr);

class Responder {
public:
    virtual ~Responder() = default;
    // Called in place of showing the dialog, with the dialog count already raised.
    virtual MessageDialogButton AnswerMessageDialog(const MessageDialog& dialog) = 0;
    // Called in place of exec(): may fill and press the window's controls; returns the
    // result code exec() would have.
    virtual int AnswerModalWindow(QDialog& window) = 0;
    // Called in place of popping a menu up, with the arguments of ShowPopupMenu: returns the
    // action the user would choose (of the menu or a submenu), or null to dismiss it.
    virtual QAction* AnswerPopupMenu(QMenu& menu, const QPoint& at, QAction* placed);
};

// Sends every dialog and modal window to `responder` while it lives, then restores the
// responder that was installed before. Main thread only.
class ScopedResponder {
public:
    explicit ScopedResponder(Responder& responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder* previous_;
};

} // namespace ModalHost
