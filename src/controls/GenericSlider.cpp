/*
 * Moves a knob picture along one axis and turns its position into values. Opening measures the
 * control and knob, then sets the limits on which later moves depend. Mouse and controller moves
 * change the shared lastZ, redraw, and call MovedAction so that a subclass can pass the value on.
 * Precise moves work the other way round: they change the value first and derive the knob's pixel
 * from it.
 */
#include "controls/GenericSlider.h"

#include "controls/ControlScales.h"
#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "prefs/ModPrefs.h"

#include <algorithm>

void GenericSlider::Open() {
    SetKnobPic();
    if (knobPic.isNull())
        throw NilObjectException(QStringLiteral("The fader %1 has no knob picture").arg(ControlName()));
    // A square control is vertical.
    if (height() < width()) {
        orientation = 0;
        canvasZ = width();
        knobZ = knobPic.width();
    } else {
        orientation = 1;
        canvasZ = height();
        knobZ = knobPic.height();
    }
    // Needs canvasZ and knobZ, so it follows the choice of axis.
    InitialiseValues();
    DrawKnob(lastZ);
}

void GenericSlider::InitialiseValues() {
    minZ = 0;
    centreZ = 0;
    // The knob's leading edge stops one knob length short of the end: a 100 pixel control with a
    // 20 pixel knob gives 0..80 and starts at 40.
    maxZ = canvasZ - knobZ;
    lastZ = RoundScale(maxZ / 2.0);
    LastActionWasPrecise = false;
}

int GenericSlider::knobX(int z) const {
    // Across the axis the knob is centred: 20 pixels wide in a width of 30, it stands at 5.
    return orientation == 0 ? z : RoundScale((width() - knobPic.width()) / 2.0);
}

int GenericSlider::knobY(int z) const {
    return orientation == 1 ? z : RoundScale((height() - knobPic.height()) / 2.0);
}

void GenericSlider::DrawKnob(int z) {
    if (width() <= 0 || height() <= 0)
        return;
    // The whole image is composed first, so the screen never shows the backdrop alone.
    gBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    gBuffer.fill(Qt::transparent);
    {
        QPainter g(&gBuffer);
        g.drawImage(0, 0, Backdrop());
        g.drawImage(knobX(z), knobY(z), knobPic);
    }
    DrawInto(rect(), [this](QPainter& g) {
        // Replaces the surface's pixels, so the old knob does not show through transparent parts.
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.drawImage(0, 0, gBuffer);
    });
}

bool GenericSlider::MoveWithinLimits(int64_t z) {
    // With a maxZ of 80, a move from 70 to 95 stops at 80.
    if (z >= minZ && z <= maxZ)
        lastZ = int(z);
    else if (z < minZ && lastZ >= minZ)
        lastZ = minZ;
    else if (z > maxZ && lastZ <= maxZ)
        lastZ = maxZ;
    else
        return false;
    LastActionWasPrecise = false;
    DrawKnob(lastZ);
    return true;
}

bool GenericSlider::Event_MouseDown(int x, int y, MacModifiers::Keys keys) {
    const int kx = knobX(lastZ), ky = knobY(lastZ);
    const int c = AlongAxis(x, y);
    if (x >= kx && x < kx + knobPic.width() && y >= ky && y < ky + knobPic.height()) {
        // With the knob at 40, a press at 47 keeps an offset of 7, so a drag to 60 puts the knob
        // at 53.
        knobOffsetZ = c - lastZ; // grabbed: the knob stays where it is
        MouseDownAction(x, y);
        return true;
    }
    if (ModPrefs::PrefsControllersRequireCmdClickForFadersToJump && !keys.command)
        return false;
    AutoMoveKnobToPosition(c);
    return true;
}

void GenericSlider::Event_MouseDrag(int x, int y, MacModifiers::Keys) {
    const int64_t z = int64_t(AlongAxis(x, y)) - knobOffsetZ;
    if (z == lastZ)
        return;
    MoveWithinLimits(z);
    // Also while the pointer is beyond an end: the value is then unchanged.
    MovedAction();
}

void GenericSlider::Event_MouseUp(int x, int y, MacModifiers::Keys) {
    MouseUpAction(x, y);
}

void GenericSlider::AutoMoveKnobToPosition(int coordinate) {
    LastActionWasPrecise = false;
    const int half = knobZ / 2;
    int newZ;
    // For a 20 pixel knob with travel 0..80, a click at 50 gives 40 with offset 10. A click at 5
    // gives 0 with offset 5, and one at 95 gives 80 with offset 15, so a following drag starts
    // without a jump.
    if (coordinate <= int64_t(minZ) + half) {
        newZ = minZ;
        knobOffsetZ = coordinate - minZ;
    } else if (coordinate >= int64_t(maxZ) + half) {
        newZ = maxZ;
        knobOffsetZ = coordinate - maxZ;
    } else {
        newZ = coordinate - half;
        knobOffsetZ = half;
    }
    if (newZ == lastZ)
        return;
    ModLogging::LogInfoEvent(QStringLiteral("NewZ isn't equal to LastZ"));
    lastZ = newZ;
    DrawKnob(lastZ);
    MovedAction();
}

void GenericSlider::AutoMoveKnobToMinimum() {
    AutoMoveKnobToPosition(minZ);
}

void GenericSlider::AutoMoveKnobToMaximum() {
    // The coordinate is the far end of the travel plus the knob, which the jump resolves to maxZ.
    AutoMoveKnobToPosition(maxZ + knobZ);
}

void GenericSlider::AutoMoveKnobByAmount(int amount) {
    LastActionWasPrecise = false;
    if (amount == 0)
        return;
    // A throw to an end passes a very large amount: added in 64 bits, it cannot wrap.
    MoveWithinLimits(int64_t(lastZ) + amount);
    MovedAction();
}

void GenericSlider::AutoCentre() {
    if (lastZ == centreZ)
        return;
    lastZ = centreZ;
    LastActionWasPrecise = false;
    DrawKnob(lastZ);
    MovedAction();
}

void GenericSlider::LoadPosition() {
    // Without an earlier save this is 0, the initial value of savedZ.
    lastZ = savedZ;
    LastActionWasPrecise = false;
    DrawKnob(lastZ);
    MovedAction();
}

void GenericSlider::AutoSetPosition0ToN(int value, int N) {
    if (N == 0)
        return;
    // Kept within 0..N, so the knob never leaves its travel.
    const int kept = std::clamp(value, std::min(0, N), std::max(0, N));
    // The placement runs opposite to knobVal0toN: value 127 of 127 puts the knob at maxZ, where
    // that reading is 0.
    lastZ = minZ + RoundScale(double(kept) / N * rangeZ());
    LastActionWasPrecise = false;
    DrawKnob(lastZ);
    MovedAction();
}

int GenericSlider::knobVal0toN(int N) const {
    if (rangeZ() == 0)
        return 0;
    // With a range of 80 and the knob 20 from minZ, N = 127 reads 127 - 32 = 95.
    return N - RoundScale(double(lastZ - minZ) / rangeZ() * N);
}

int GenericSlider::knobVal1000to1000() const {
    // Truncated toward zero throughout.
    if (LastActionWasPrecise)
        return int(CurrentPreciseValue);
    // The centre has its own exact reading, as pixels may miss it: 40 of 81 would compute to -12.
    if (lastZ == centreZ)
        return int(CentrePreciseValue);
    if (rangeZ() == 0)
        return -1000;
    return int(double(lastZ - minZ) / rangeZ() * 2000.0 - 1000.0);
}

int GenericSlider::preciseZ() const {
    // A fader without a precise scale (volume, crossfader) keeps its knob where it is.
    const double preciseRange = MaxPreciseValue - MinPreciseValue;
    if (preciseRange == 0)
        return lastZ;
    // The inverse of the reading by pixels: with bounds -1000..1000 and travel 0..80, a value of
    // 500 gives 80 - 20 = 60.
    return RoundScale(maxZ - rangeZ() * (MaxPreciseValue - CurrentPreciseValue) / preciseRange);
}

void GenericSlider::ShowPreciseValue() {
    if (CurrentPreciseValue > MaxPreciseValue)
        CurrentPreciseValue = MaxPreciseValue;
    if (CurrentPreciseValue < MinPreciseValue)
        CurrentPreciseValue = MinPreciseValue;
    const int z = preciseZ();
    // A fine step may stay within one pixel. The drawing is then skipped, but MovedAction still
    // runs because the value can have changed.
    if (z != lastZ) {
        DrawKnob(z);
        lastZ = z;
    }
    MovedAction();
}

void GenericSlider::MovePrecisely(int steps) {
    if (steps == 0)
        return;
    // Precise mode starts from what the fader shows.
    if (!LastActionWasPrecise)
        CurrentPreciseValue = knobVal1000to1000();
    // Set after the reading above, which in precise mode would return the old CurrentPreciseValue
    // instead of the knob's position.
    LastActionWasPrecise = true;
    CurrentPreciseValue += PreciseMoveUnitSize * steps;
    ShowPreciseValue();
}

void GenericSlider::AutoSetPosition1000To1000(int value) {
    LastActionWasPrecise = true;
    CurrentPreciseValue = value;
    ShowPreciseValue();
}
