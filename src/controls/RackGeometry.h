#pragma once
// Where the rack's controls stand, in the coordinates of the rack window's content area
// (the area below the menu bar), whatever widget holds them: a control lying in a device
// is a Qt child of the device, so that scrolling, restacking and hiding carry it, yet the
// rack's layout speaks of window coordinates. Locked edges keep a control's distance to
// its parent's edges when the parent is resized through Resize. Main thread only.
#include <QPoint>
#include <QSize>

class QWidget;

namespace RackGeometry {

enum Locks { kLockLeft = 1, kLockTop = 2, kLockRight = 4, kLockBottom = 8 };

// Marks the widget whose coordinates are the window's (the rack's content area).
void SetContentArea(QWidget& content);
// The control's top-left corner in window coordinates.
QPoint WindowPos(const QWidget& control);
int Left(const QWidget& control);
int Top(const QWidget& control);
// Moves the control so that its top-left corner stands at (left, top) of the window.
void Move(QWidget& control, int left, int top);
void SetLeft(QWidget& control, int left);
void SetTop(QWidget& control, int top);

// Keeps the control's distances to the locked edges of its parent as they are now.
void Lock(QWidget& control, int locks);
// Resizes the widget, then moves or stretches its locked children (and theirs) to keep
// their distances to its edges.
void Resize(QWidget& widget, QSize size);
void SetWidth(QWidget& widget, int width);
void SetHeight(QWidget& widget, int height);

} // namespace RackGeometry
