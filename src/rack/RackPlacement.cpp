/*
 * Works out where the rack window goes, using only the numbers passed in: a placement and the
 * frame's extents come in, a corrected placement goes back, and moving the window is left to the
 * caller. A placement's size is the client area's, so the frame's extents are added before a size
 * is compared with a screen and taken off when it is cut to fit. Right and bottom edges are
 * reckoned as left + width and top + height, since QRect::right() and bottom() give one pixel
 * less.
 */
#include "rack/RackPlacement.h"

#include "core/ModLogging.h"

#include <algorithm>
#include <vector>

namespace RackPlacement {

Placement First(const QRect& available, int minWidth, const QMargins& frame) {
    // With an available area 1040 high and a 22-pixel title bar the client area becomes 1018 high,
    // so that frame and client together fill the area.
    return {available.topLeft(), QSize(minWidth, available.height() - frame.top() - frame.bottom())};
}

Placement KeptOnScreen(Placement stored, const QRect& whole, const QRect& available, int minWidth,
                       const QMargins& frame) {
    int left = stored.frameTopLeft.x();
    int top = stored.frameTopLeft.y();
    int width = stored.size.width();
    int height = stored.size.height();
    const int sides = frame.left() + frame.right();
    const int ends = frame.top() + frame.bottom();
    if (top < available.top())
        top = available.top();
    // On a screen starting at 0 and 1920 wide, a left of 1880 still shows 40 pixels and stays;
    // 1881 goes back to the available left.
    if (whole.left() + whole.width() - kMargin < left)
        left = available.left();
    if (whole.top() + whole.height() - kMargin < top)
        top = available.top();
    // The width is cut before the check of the left edge, which depends on it: without a frame, a
    // stored width of 3000 at left -1890 would seem to reach 1110, but cut to 1920 it shows only
    // 30 pixels and the window is brought back.
    if (available.width() < width + sides)
        width = std::max(available.width() - sides, minWidth);
    // A screen removed or moved can leave the window left of every screen: the same
    // margin as on the right, for the width the window will really have.
    if (left + std::max(width, minWidth) + sides - available.left() < kMargin)
        left = available.left();
    if (available.height() < height + ends)
        height = available.height() - ends;
    return {QPoint(left, top), QSize(width, height)};
}

Placement Moved(const RackScreens& screens, Placement moved, const QMargins& frame) {
    // Looks the screen up for the corner as it is at each call, because setY can carry the corner
    // onto another screen, whose size then counts. A corner on no screen is corrected by screen 0.
    const auto available = [&] { return screens.Available(ScreenHolding(screens, moved.frameTopLeft)); };
    if (moved.frameTopLeft.y() < available().top())
        moved.frameTopLeft.setY(available().top());
    const int sides = frame.left() + frame.right();
    if (available().width() < moved.size.width() + sides)
        moved.size.setWidth(available().width() - sides);
    const int ends = frame.top() + frame.bottom();
    if (available().height() < moved.size.height() + ends)
        moved.size.setHeight(available().height() - ends);
    return moved;
}

int ScreenHolding(const RackScreens& screens, const QPoint& corner) {
    int result = 0;
    // Counting down lets a lower number overwrite a higher one: where screens 0 and 1 mirror each
    // other, the result is 0.
    for (int i = screens.Count() - 1; i >= 0; --i) {
        const QRect whole = screens.Whole(i);
        if (whole.left() <= corner.x() && corner.x() < whole.left() + whole.width() &&
            whole.top() <= corner.y() && corner.y() < whole.top() + whole.height())
            result = i;
    }
    return result;
}

int Predominant(const RackScreens& screens, const QRect& window) {
    const int left = window.left();
    const int top = window.top();
    const int right = left + window.width();
    const int bottom = top + window.height();
    std::vector<qint64> areas(size_t(std::max(0, screens.Count())), 0);
    for (int i = screens.Count() - 1; i >= 0; --i) {
        const QRect whole = screens.Whole(i);
        const int overlapLeft = std::max(left, whole.left());
        const int overlapTop = std::max(top, whole.top());
        const int overlapRight = std::min(right, whole.left() + whole.width());
        const int overlapBottom = std::min(bottom, whole.top() + whole.height());
        if (overlapLeft < overlapRight && overlapTop < overlapBottom) {
            const int width = overlapRight - overlapLeft;
            const int height = overlapBottom - overlapTop;
            // Widened before multiplying, so that the area of a very large overlap cannot overflow
            // an int.
            areas[size_t(i)] = qint64(width) * height;
            ModLogging::LogInfoEvent(
                QStringLiteral("PredominantScreen says screen %1 has a shape of width %2, height %3, area %4")
                    .arg(i)
                    .arg(width)
                    .arg(height)
                    .arg(areas[size_t(i)]));
        } else {
            ModLogging::LogInfoEvent(
                QStringLiteral("PredominantScreen says screen %1 has an area of 0").arg(i));
        }
    }
    int result = 0;
    qint64 best = 0;
    for (int i = screens.Count() - 1; i >= 0; --i) {
        // With the count going down, >= gives a tie to the lower number: areas of 500, 500 and 300
        // for screens 0, 1 and 2 pick 2, then 1, then 0. When all are 0 the result ends at 0 as
        // well.
        if (areas[size_t(i)] >= best) {
            best = areas[size_t(i)];
            result = i;
        }
    }
    ModLogging::LogInfoEvent(QStringLiteral("PredominantScreen says screen is %1").arg(result));
    return result;
}

} // namespace RackPlacement
