#pragma once
// A window's maximised and full-screen states, asked of the window manager only once it has
// framed and shown the window as an ordinary one. A window shown in such a state at once gives
// the manager no ordinary frame of its own to give back when the state is left: some managers
// then give back the screen's size, or put the client area where the frame's corner was.
// Main thread only.
#include <QObject>

class QWidget;

class WindowStatesOnceFramed : public QObject {
public:
    explicit WindowStatesOnceFramed(QWidget& window);

    // Sets `state` on or off: at once on a window the manager shows, else once it does. Off
    // always takes effect at once.
    void Set(Qt::WindowState state, bool on);
    // The states waiting for the window to be shown.
    Qt::WindowStates Waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Shown() const;
    void SetWaiting();

    QWidget& window_;
    Qt::WindowStates waiting_ = Qt::WindowNoState;
};
