#include "rack/RackPlacement.h"

#include "core/ModLogging.h"

#include <algorithm>
#include <vector>

namespace RackPlacement {

QRect First(const QRect& available, int minWidth) {
    return QRect(available.left(), available.top() + kTitleBar, minWidth, available.height() - kTitleBar);
}

QRect KeptOnScreen(QRect stored, const QRect& whole, const QRect& available, int minWidth) {
    int left = stored.left();
    int top = stored.top();
    int width = stored.width();
    int height = stored.height();
    if (top < available.top() + kTitleBar)
        top = available.top() + kTitleBar;
    if (whole.left() + whole.width() - kMargin < left)
        left = available.left();
    if (whole.top() + whole.height() - kMargin < top - kTitleBar)
        top = available.top() + kTitleBar;
    if (available.width() < width)
        width = std::max(available.width(), minWidth);
    // A screen removed or moved can leave the window left of every screen: the same
    // margin as on the right, for the width the window will really have.
    if (left + std::max(width, minWidth) - available.left() < kMargin)
        left = available.left();
    if (available.height() < height + kTitleBar)
        height = available.height() - kTitleBar;
    return QRect(left, top, width, height);
}

int ScreenHolding(const RackScreens& screens, const QPoint& corner) {
    int result = 0;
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
        if (areas[size_t(i)] >= best) {
            best = areas[size_t(i)];
            result = i;
        }
    }
    ModLogging::LogInfoEvent(QStringLiteral("PredominantScreen says screen is %1").arg(result));
    return result;
}

} // namespace RackPlacement
