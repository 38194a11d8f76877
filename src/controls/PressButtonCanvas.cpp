/*
 * Draws picture buttons pressed and released, and lets a timer do the release. PressButton draws
 * the down picture and arms the button's timer; when that fires, it looks the canvas up in the
 * rack and calls DrawButtonUp. Both draws ask ButtonPicture for the picture and place that suit
 * the current layout. The drawnDown_ flags remember which buttons are down, so that a refresh can
 * put them back over the backdrop.
 */
#include "controls/PressButtonCanvas.h"

#include "controls/ControlRegistry.h"
#include "controls/RackDeviceLayout.h"

namespace {

// The release timer finds the canvas again by these names only.
const QString kCueSwitch = QStringLiteral("ChannelCueSwitch");
const QString kDeck = QStringLiteral("CDPlayer");
const QString kCrossfaderSelecter = QStringLiteral("CrossfaderSelecter");

constexpr int kReleaseMs = 100;

} // namespace

PressButtonCanvas::PressButtonCanvas(QWidget* parent) : DrawnCanvas(parent) {
    // Buttons and drawnDown_ share one numbering, so each gets a filler for element 0 here and
    // both grow together in AddButton.
    Buttons.emplace_back(); // element 0 holds no button
    drawnDown_.push_back(false);
}

void PressButtonCanvas::AddButton(const QImage& upPic, const QImage& downPic, int x, int y,
                                  const QImage& minUpPic, const QImage& minDownPic, int minX, int minY) {
    auto button = std::make_unique<PressButtonContainer>();
    button->PressButtonMaxUpPic = upPic;
    button->PressButtonMaxDownPic = downPic;
    button->PressButtonMaxPicLeft = x;
    button->PressButtonMaxPicTop = y;
    button->PressButtonMinUpPic = minUpPic;
    button->PressButtonMinDownPic = minDownPic;
    button->PressButtonMinPicLeft = minX;
    button->PressButtonMinPicTop = minY;
    Buttons.push_back(std::move(button));
    drawnDown_.push_back(false);
}

void PressButtonCanvas::AddButton(const QImage& upPic, const QImage& downPic, int x, int y) {
    AddButton(upPic, downPic, x, y, QImage(), QImage(), 0, 0);
}

const PressButtonContainer* PressButtonCanvas::Button(int i) const {
    // Refuses 0 as well as numbers past the end, so callers need only test for null.
    return i >= 1 && i < int(Buttons.size()) ? Buttons[i].get() : nullptr;
}

// The cue switches and the crossfader selectors ask device 1 of their kind, whatever their own
// index, while a deck asks the layout registered under its own name and index. A control with
// another name counts as not minimised.
bool PressButtonCanvas::MyRackDeviceIsMinimised() const {
    const ControlRegistry* rack = ControlRegistry::Rack();
    if (!rack)
        return false;
    const QString name = ControlName();
    if (name == kCueSwitch)
        return rack->Get<RackDeviceLayout>(QStringLiteral("RackDeviceInternalMixers"), 1).Minimised();
    if (name == kDeck)
        return rack->Get<RackDeviceLayout>(kDeck, ControlIndex()).Minimised();
    if (name == kCrossfaderSelecter)
        return rack->Get<RackDeviceLayout>(QStringLiteral("RackDeviceCrossfaders"), 1).Minimised();
    return false;
}

const QImage* PressButtonCanvas::ButtonPicture(int i, bool down, QPoint& at) const {
    const PressButtonContainer* button = Button(i);
    if (!button || !ControlRegistry::Rack())
        return nullptr;
    if (MyRackDeviceIsMinimised()) {
        // The up picture alone decides whether there is a minimised form, for the down picture
        // too.
        if (button->PressButtonMinUpPic.isNull())
            return nullptr;
        at = {button->PressButtonMinPicLeft, button->PressButtonMinPicTop};
        return down ? &button->PressButtonMinDownPic : &button->PressButtonMinUpPic;
    }
    at = {button->PressButtonMaxPicLeft, button->PressButtonMaxPicTop};
    return down ? &button->PressButtonMaxDownPic : &button->PressButtonMaxUpPic;
}

bool PressButtonCanvas::DrawButtonDown(int i) {
    QPoint at;
    const QImage* picture = ButtonPicture(i, true, at);
    if (!picture)
        return false;
    DrawPicture(*picture, at.x(), at.y());
    // Set only once something was drawn, so a press that showed nothing is not brought back by a
    // later refresh.
    drawnDown_[size_t(i)] = true;
    return true;
}

void PressButtonCanvas::DrawButtonUp(int i) {
    if (!Button(i))
        return;
    // Cleared before the picture is looked up: even when nothing can be drawn now, such as in a
    // minimised layout without a form for this button, the next refresh must not draw it down
    // again.
    drawnDown_[size_t(i)] = false;
    QPoint at;
    if (const QImage* picture = ButtonPicture(i, false, at))
        DrawPicture(*picture, at.x(), at.y());
}

void PressButtonCanvas::RedrawKeptParts() {
    // A refresh starts again from the backdrop, which shows every button at rest: a held
    // pitch-bend button, or one within its 100 ms press, would look released.
    for (int i = 1; i <= ButtonCount(); ++i)
        if (drawnDown_[size_t(i)])
            DrawButtonDown(i);
}

void PressButtonCanvas::PressButton(int i) {
    if (!DrawButtonDown(i))
        return;
    // The timer gets the canvas's name and index at each press, because it looks the canvas up by
    // them when it fires.
    KeyPressTimer& timer = *Buttons[i]->PressButtonTimer;
    timer.ParentName = ControlName();
    timer.ParentIndex = ControlIndex();
    timer.whichButton = i;
    // A press while the count runs leaves the first count running.
    timer.SetPeriod(kReleaseMs);
    timer.SetMode(Timer::ModeSingle);
}

void KeyPressTimer::Event_Action() {
    const ControlRegistry* rack = ControlRegistry::Rack();
    if (!rack)
        return;
    // Only canvases with these names are drawn up again. A new kind of canvas that uses
    // PressButton has to be added here, and in MyRackDeviceIsMinimised if its device has two
    // layouts.
    for (const QString& name : {kCueSwitch, kDeck, kCrossfaderSelecter})
        if (ParentName == name) {
            rack->Get<PressButtonCanvas>(name, ParentIndex).DrawButtonUp(whichButton);
            break;
        }
    SetMode(ModeOff);
}
