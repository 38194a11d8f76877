#pragma once
// The arithmetic of the rack window's place on the screens: the first placement, keeping
// a stored placement on its screen, the moved window's corrections, and which screen holds
// the window. A placement is the window manager's frame's top-left corner (the position
// QWidget::pos reports and QWidget::move takes) with the client area's size (QWidget::size,
// resize), in global pixels; the frame around the client area is given as its extents.
// The frame, title bar and bottom handle included, is what is kept on a screen.
#include "rack/RackScreens.h"

#include <QMargins>
#include <QRect>

namespace RackPlacement {

// The frame taken for a window the window manager has not yet framed: a 22-pixel title
// bar.
inline constexpr QMargins kAssumedFrame(0, 22, 0, 0);
// How much of the window must stay on a screen's right, bottom and left.
constexpr int kMargin = 40;

struct Placement {
    QPoint frameTopLeft;
    QSize size; // the client area's
    bool operator==(const Placement&) const = default;
};

// The first placement on a screen's available area: the frame at its top left and as high
// as the area, the client area at the window's minimum width.
Placement First(const QRect& available, int minWidth, const QMargins& frame);

// A stored placement corrected to stand on the screen of `whole` and `available` areas:
// the frame's top not above the available area, at least kMargin of the window on the
// screen's right, left and bottom, and the frame's size inside the available area, though
// the client area is never narrower than `minWidth`.
Placement KeptOnScreen(Placement stored, const QRect& whole, const QRect& available, int minWidth,
                       const QMargins& frame);

// A window moved to `moved` corrected on the screen holding its frame's top-left corner,
// found again after each step: its frame's top not above that screen's available area, the
// frame no wider and no higher than that area.
Placement Moved(const RackScreens& screens, Placement moved, const QMargins& frame);

// The lowest-numbered screen whose whole area holds `corner` (its right and bottom edges
// excluded); 0 when none does.
int ScreenHolding(const RackScreens& screens, const QPoint& corner);

// The screen showing the largest part of `window`, ties to the lower number; 0 when the
// window lies on no screen. Each screen's share goes to the trace.
int Predominant(const RackScreens& screens, const QRect& window);

} // namespace RackPlacement
