#pragma once
// Mouse events sent to a widget as the window system delivers them: a left-button press,
// moves with the button held, a release, or the desktop's double click.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = {}) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
    QApplication::sendEvent(&widget, &event);
}

// A press at `from`, a move to each point of `path`, the release at the last point.
inline void SendDrag(QWidget& widget, QPoint from, std::initializer_list<QPoint> path,
                     Qt::KeyboardModifiers keys = {}) {
    SendMouse(widget, QEvent::MouseButtonPress, from, keys);
    QPoint at = from;
    for (const QPoint& point : path) {
        at = point;
        SendMouse(widget, QEvent::MouseMove, at, keys);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, at, keys);
}
