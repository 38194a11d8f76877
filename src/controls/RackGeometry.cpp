/*
 * Converts between a widget's position in its parent and its position in the content area, and
 * keeps locked children in place when their parent changes size. The marks, locks and gaps live as
 * dynamic properties on the widgets themselves, so no table has to be kept in step with them. Lock
 * records the gaps, and Resize later hands each child to FollowParent, which calls Resize again
 * for a child whose own size changes.
 */
#include "controls/RackGeometry.h"

#include <QVariant>
#include <QWidget>

namespace RackGeometry {

namespace {

const char* const kContentArea = "rackContentArea";
const char* const kLocks = "rackLocks";
// The distance to the parent's right and bottom edges when the control was locked.
const char* const kRightGap = "rackRightGap";
const char* const kBottomGap = "rackBottomGap";

bool IsContentArea(const QWidget& widget) {
    return widget.property(kContentArea).toBool();
}

// Example: a child at x 200, 50 wide, in a parent 300 wide has a right gap of 50. When the parent
// grows to 400, the right edge belongs at 350: locked right only, the child moves to x 300; locked
// left and right, it stays at 200 and becomes 150 wide.
void FollowParent(QWidget& child, QSize parent) {
    const int locks = child.property(kLocks).toInt();
    if (locks == 0)
        return;
    QRect r = child.geometry();
    if (locks & kLockRight) {
        const int right = parent.width() - child.property(kRightGap).toInt();
        // QRect's right edge is the last pixel inside, left + width - 1, hence the - 1 here and in
        // Lock.
        if (locks & kLockLeft)
            r.setRight(right - 1);
        else
            r.moveRight(right - 1);
    }
    if (locks & kLockBottom) {
        const int bottom = parent.height() - child.property(kBottomGap).toInt();
        if (locks & kLockTop)
            r.setBottom(bottom - 1);
        else
            r.moveBottom(bottom - 1);
    }
    if (r.size() != child.size())
        Resize(child, r.size());
    child.move(r.topLeft());
}

} // namespace

void SetContentArea(QWidget& content) {
    content.setProperty(kContentArea, true);
}

// Adds up the offsets below the content area: a control at (10, 20) in a device at (0, 300) stands
// at (10, 320). Move subtracts the parent's sum to go back.
QPoint WindowPos(const QWidget& control) {
    QPoint at;
    for (const QWidget* w = &control; w && !IsContentArea(*w); w = w->parentWidget())
        at += w->pos();
    return at;
}

int Left(const QWidget& control) {
    return WindowPos(control).x();
}

int Top(const QWidget& control) {
    return WindowPos(control).y();
}

void Move(QWidget& control, int left, int top) {
    const QPoint parent = control.parentWidget() ? WindowPos(*control.parentWidget()) : QPoint();
    control.move(QPoint(left, top) - parent);
}

void SetLeft(QWidget& control, int left) {
    Move(control, left, Top(control));
}

void SetTop(QWidget& control, int top) {
    Move(control, Left(control), top);
}

// The gaps are measured once, so a control moved or resized afterwards must be locked again, or
// the next Resize of its parent restores the old right and bottom gaps.
void Lock(QWidget& control, int locks) {
    control.setProperty(kLocks, locks);
    if (const QWidget* parent = control.parentWidget()) {
        control.setProperty(kRightGap, parent->width() - control.geometry().right() - 1);
        control.setProperty(kBottomGap, parent->height() - control.geometry().bottom() - 1);
    }
}

void Resize(QWidget& widget, QSize size) {
    widget.resize(size);
    // Child windows are skipped, since their position does not relate to the parent's edges.
    for (QObject* child : widget.children())
        if (auto* control = qobject_cast<QWidget*>(child); control && !control->isWindow())
            FollowParent(*control, size);
}

void SetWidth(QWidget& widget, int width) {
    Resize(widget, QSize(width, widget.height()));
}

void SetHeight(QWidget& widget, int height) {
    Resize(widget, QSize(widget.width(), height));
}

} // namespace RackGeometry
