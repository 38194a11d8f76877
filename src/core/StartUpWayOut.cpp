#include "core/StartUpWayOut.h"

#include "core/App.h"
#include "core/Menu.h"

#include <QEvent>
#include <QWidget>

namespace {
const QString kQuitItem = QStringLiteral("FileQuit");
} // namespace

StartUpWayOut::StartUpWayOut(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    Menu* menu = Menu::Instance();
    // Bound for the window, so that Quit is enabled while it is in front; it answers False:
    // the window's own handler, if any, is asked next, then the program quits.
    menu->AddMenuHandler(this, kQuitItem, [](int) { return false; });
    // A shortcut works only in a window that holds its item, and the menu bar is not shown.
    if (MenuItem* quit = menu->Item(kQuitItem); quit != nullptr && !window.actions().contains(quit)) {
        window.addAction(quit);
        lentQuit_ = quit;
    }
}

StartUpWayOut::~StartUpWayOut() {
    window_.removeEventFilter(this);
    if (lentQuit_)
        window_.removeAction(lentQuit_);
}

bool StartUpWayOut::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) {
        // Left open, the window would trap the user; closed any other way, start-up would go
        // on without the answer it waits for.
        if (App* app = App::Instance())
            app->Quit(0);
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
