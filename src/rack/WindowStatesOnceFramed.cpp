/*
 * Holds back requested window states until the native window is exposed, then adds them to the
 * widget's state in one call. Set records the wish in waiting_; the filter watches the widget
 * first and, from its Show event on, the native window too, whose Expose event releases the wishes
 * through SetWaiting.
 */
#include "rack/WindowStatesOnceFramed.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

WindowStatesOnceFramed::WindowStatesOnceFramed(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

void WindowStatesOnceFramed::Set(Qt::WindowState state, bool on) {
    waiting_.setFlag(state, on);
    if (!on)
        window_.setWindowState(window_.windowState() & ~state);
    else if (Shown())
        SetWaiting();
}

bool WindowStatesOnceFramed::Shown() const {
    // The window manager has framed and mapped the window when it is exposed.
    const QWindow* handle = window_.windowHandle();
    return handle != nullptr && handle->isExposed();
}

bool WindowStatesOnceFramed::eventFilter(QObject* watched, QEvent* event) {
    // The window system's window exists from the first show on.
    if (watched == &window_ && event->type() == QEvent::Show) {
        if (QWindow* handle = window_.windowHandle())
            handle->installEventFilter(this);
    } else if (event->type() == QEvent::Expose && watched == window_.windowHandle() && Shown()) {
        SetWaiting();
    }
    // Events are only observed here: false lets each one go on to its receiver.
    return false;
}

void WindowStatesOnceFramed::SetWaiting() {
    const Qt::WindowStates states = waiting_;
    // Emptied before the call, so an expose event that setWindowState brings about finds nothing
    // left to apply.
    waiting_ = Qt::WindowNoState;
    if (states != Qt::WindowNoState)
        window_.setWindowState(window_.windowState() | states);
}
