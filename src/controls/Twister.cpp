/*
 * Turns mouse drags and controller moves into an angle, and the angle into one of 73 frames.
 * Relative moves meet in MovedTwister, which measures from lastY, redraws, calls MovedAction and
 * only then updates lastAngle. The absolute setters leave lastY alone and write Angle and
 * lastAngle together, so the next move is compared with the value they set.
 */
#include "controls/Twister.h"

#include "controls/ControlScales.h"
#include "controls/ModGraphics.h"
#include "core/time/Clock.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kLastFrame = 72;
constexpr double kTicksPerMs = 60.0 / 1000.0;
constexpr double kDegreesPerPixel = 2.0;
} // namespace

Twister::Twister(QWidget* parent) : DrawnCanvas(parent) {
    // Converted to ticks to match Clock: an interval of 400 ms becomes 24 ticks.
    DoubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval() * kTicksPerMs;
}

int Twister::FrameFor(double angle) {
    // Clamped in Double first: an angle far outside the range must not overflow the cast.
    const double frame = std::clamp((angle + 180.0) * 0.2, 0.0, double(kLastFrame));
    // std::clamp hands a NaN back unchanged, so it is caught here before the conversion to a frame
    // number. Angle 0 gives 180 * 0.2 = frame 36.
    return std::isnan(frame) ? 0 : RoundScale(frame);
}

double Twister::Span() const {
    return std::abs(double(minAngle)) + std::abs(double(maxAngle));
}

double Twister::Limited(double angle) const {
    if (angle > maxAngle)
        return maxAngle;
    // Negated because a NaN fails every ordered comparison and would otherwise slip through to the
    // last return.
    if (!(angle >= minAngle))
        return minAngle;
    return angle;
}

const std::array<QImage, 73>& Twister::Frames() const {
    return TwisterIsActive ? ModGraphics::GreyTwisterArr_On : ModGraphics::GreyTwisterArr_Off;
}

void Twister::DrawFrame() {
    DrawPicture(Frames()[size_t(imageNo)], kFrameX, height() - kFrameAbove);
    lastImageNo = imageNo;
}

void Twister::DrawDetails() {
    imageNo = FrameFor(Angle);
    if (imageNo != lastImageNo)
        DrawFrame();
}

void Twister::ForceDrawDetails() {
    imageNo = FrameFor(Angle);
    DrawFrame();
}

void Twister::Open() {
    ResetValues();
    DrawDetails();
}

void Twister::Event_Paint() {
    ForceDrawDetails();
}

void Twister::SetAngle(int64_t y) {
    // 64-bit: controllers move lastY without bound.
    const double pixels = std::abs(double(y) - double(lastY));
    // With lastY 20, a move to y 15 is 5 pixels up and adds 10 degrees.
    Angle = Limited(Angle + (y < lastY ? kDegreesPerPixel * pixels : -kDegreesPerPixel * pixels));
}

void Twister::MovedTwister(int64_t y) {
    if (y == lastY)
        return;
    SetAngle(y);
    // Moves on even when the angle is held at a limit, so turning back works at once: at 160
    // degrees, one pixel down gives 158 however far the drag overshot.
    lastY = y;
    if (std::abs(lastAngle - Angle) > 0) {
        DrawDetails();
        MovedAction();
        lastAngle = Angle;
    }
}

void Twister::AutoMoveTwisterByAmount(int amount) {
    MovedTwister(lastY + amount);
}

void Twister::AutoSetTwister(double fraction, bool runAction) {
    Angle = Limited(minAngle + fraction * (double(maxAngle) - double(minAngle)));
    lastAngle = Angle;
    DrawDetails();
    if (runAction)
        MovedAction();
}

void Twister::AutoSetPosition0ToN(int value, int N) {
    if (N == 0)
        return;
    Angle = Limited(Span() * (double(value) / double(N)) + minAngle);
    lastAngle = Angle;
    DrawDetails();
    MovedAction();
}

int Twister::knobVal0toN(int N) const {
    const double span = Span();
    if (span == 0)
        return 0;
    // Shifts the angle to start at 0 before scaling: in a range of -160..160, 80 degrees reads 240
    // / 320 * 512 = 384.
    return RoundScale((Angle + std::abs(double(minAngle))) / span * N);
}

bool Twister::Event_MouseDown(int x, int y, MacModifiers::Keys) {
    const int dx = x - kHitX, dy = y - kHitY;
    if (dx * dx + dy * dy > kHitRadius * kHitRadius)
        return false;
    lastY = y;
    MovingTwister = true;
    return true;
}

void Twister::Event_MouseDrag(int, int y, MacModifiers::Keys) {
    if (MovingTwister)
        MovedTwister(y);
}

void Twister::Event_MouseUp(int x, int y, MacModifiers::Keys) {
    // Double clicks are measured here, between mouse-ups, not by the desktop.
    const int64_t t = Clock::Current().Ticks();
    if (double(t - lastClickTicks) <= DoubleClickTime && std::abs(x - lastClickX) <= kDoubleClickSlop &&
        std::abs(y - lastClickY) <= kDoubleClickSlop) {
        MovingTwister = false;
        // The reset must come before MovedAction, which would otherwise apply the old angle.
        ResetValues();
        MovedAction();
        ForceDrawDetails();
        return;
    }
    lastClickTicks = t;
    lastClickX = x;
    lastClickY = y;
    MovingTwister = false;
}
