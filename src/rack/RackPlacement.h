#pragma once
// The arithmetic of the rack window's place on the screens: the first placement, keeping
// a stored placement on its screen, and which screen holds the window. Rectangles are the
// window's client area (without the window manager's frame) in global pixels.
#include "rack/RackScreens.h"

#include <QRect>

namespace RackPlacement {

// Kept free above the window's top for its title bar.
constexpr int kTitleBar = 22;
// How much of the window must stay on a screen's right, bottom and left.
constexpr int kMargin = 40;

// The first placement on a screen's available area: at its top left below the title bar,
// at the window's minimum width and the area's full height.
QRect First(const QRect& available, int minWidth);

// A stored placement corrected to stand on the screen of `whole` and `available` areas:
// the top below the title bar, at least kMargin of the window on the screen's right, left
// and bottom, and the size inside the available area, though never narrower than
// `minWidth`.
QRect KeptOnScreen(QRect stored, const QRect& whole, const QRect& available, int minWidth);

// The lowest-numbered screen whose whole area holds `corner` (its right and bottom edges
// excluded); 0 when none does.
int ScreenHolding(const RackScreens& screens, const QPoint& corner);

// The screen showing the largest part of `window`, ties to the lower number; 0 when the
// window lies on no screen. Each screen's share goes to the trace.
int Predominant(const RackScreens& screens, const QRect& window);

} // namespace RackPlacement
