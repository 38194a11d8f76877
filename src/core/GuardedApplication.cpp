#include "core/GuardedApplication.h"

#include "core/App.h"

#include <QFileOpenEvent>
#include <QThread>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    App* app = App::Instance();
    // While the App is being made or taken down there is nobody to report to, and the
    // report shows a message box, which only the main thread may.
    if (app == nullptr || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    bool handled = false;
    app->CatchUnhandled([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool GuardedApplication::event(QEvent* event) {
    App* app = App::Instance();
    if (event->type() == QEvent::FileOpen && app != nullptr) {
        app->Event_OpenDocument(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return QApplication::event(event);
}
