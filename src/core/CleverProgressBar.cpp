#include "core/CleverProgressBar.h"

#include "core/time/Clock.h"

#include <algorithm>

CleverProgressBar::CleverProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Show();
}

void CleverProgressBar::SetMaximum(int maximum) {
    maximum_ = maximum;
    lastRedrawUs_.reset();
    Show();
}

void CleverProgressBar::SetValue(int value) {
    value_ = value;
    lastRedrawUs_.reset();
    Show();
}

void CleverProgressBar::CleverRefresh(int newValue) {
    const double advance = static_cast<double>(newValue) - value_;
    if (width() <= 0) {
        // No pixels to move: keep the position for when the bar gets a width, draw nothing.
        if (advance > 0)
            value_ = newValue;
        return;
    }
    const double unitsPerPixel = static_cast<double>(maximum_) / width();
    // More than a pixel ahead, the filled width changes; the window around the bar does not.
    if (!(unitsPerPixel < advance))
        return;
    value_ = newValue;
    // A redraw costs far more than a record: an import that runs through the pixels faster
    // than the screen refreshes draws only some of them.
    const int64_t now = Clock::Current().Microseconds();
    if (lastRedrawUs_ && now - *lastRedrawUs_ < kMinimumRedrawMs * 1000)
        return;
    lastRedrawUs_ = now;
    Show();
    repaint();
}

void CleverProgressBar::Show() {
    // QProgressBar ignores values outside its range; the value shown is clamped instead.
    setRange(0, std::max(maximum_, 0));
    setValue(maximum_ > 0 ? std::clamp(value_, 0, maximum_) : 0);
}
