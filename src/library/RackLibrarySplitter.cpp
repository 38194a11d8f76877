/*
 * Moves a splitter between two groups of controls, resizing both by the same number of pixels. A
 * drag becomes a wanted position, Allowed trims the change to the minimum areas, and SetPosition
 * applies it and reports it through SplitterMoved.
 */
#include "library/RackLibrarySplitter.h"

#include "controls/RackGeometry.h"

#include <algorithm>

// Stores only the pointer, so the control must outlive the splitter's use of it.
void RackLibrarySplitter::AddControl(QWidget& control, bool before) {
    (before ? before_ : after_).push_back(&control);
}

int RackLibrarySplitter::Position() const {
    // The position lies 2 pixels right of the splitter's left edge.
    return RackGeometry::Left(*this) + 2;
}

int RackLibrarySplitter::Allowed(int change) const {
    // The area before is the widest control there (the list; its header is narrower).
    int before = 0;
    for (const QWidget* control : before_)
        before = std::max(before, control->width());
    // Limits shrinking only: with a minimum of 100 and a width of 150, -80 becomes -50. An area
    // already below the minimum may not shrink further but is not forced to grow.
    if (!before_.empty())
        change = std::max(change, std::min(0, MinBeforeArea - before));
    // Applied last, so the minimum of the area after wins if both limits conflict.
    for (const QWidget* control : after_)
        change = std::min(change, control->width() - MinAfterArea);
    return change;
}

void RackLibrarySplitter::SetPosition(int position) {
    const int change = Allowed(position - Position());
    if (change == 0)
        return;
    // The controls before widen first: the splitter lies on the sources list.
    for (QWidget* control : before_)
        RackGeometry::SetWidth(*control, control->width() + change);
    for (QWidget* control : after_) {
        RackGeometry::SetLeft(*control, RackGeometry::Left(*control) + change);
        RackGeometry::SetWidth(*control, control->width() - change);
    }
    RackGeometry::SetLeft(*this, RackGeometry::Left(*this) + change);
    raise();
    if (SplitterMoved)
        SplitterMoved(change, 0);
}

void RackLibrarySplitter::Event_Paint() {
    if (PaintHandler)
        PaintHandler();
}

bool RackLibrarySplitter::Event_MouseDown(int x, int, MacModifiers::Keys) {
    grabX_ = x;
    return true;
}

void RackLibrarySplitter::Event_MouseDrag(int x, int, MacModifiers::Keys) {
    // The splitter moves along with the pointer, so x minus the grab point is the distance still
    // to go: grabbed at 3 and now at 10, it moves 7 pixels.
    SetPosition(Position() + x - grabX_);
}
