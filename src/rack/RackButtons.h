#pragma once
// The small buttons of the rack: each device's minimise and hide buttons ("RackMinimiser"
// and "RackHider" 1-5, working on the rack device of their index) and each deck's number
// ("PlayerNumberCanvas" 1-4, a click makes the deck current). Without a rack window they
// do nothing and leave a click unhandled.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

class Minimiser : public DrawnCanvas, public RackControl {
public:
    using DrawnCanvas::DrawnCanvas;

protected:
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_Paint() override;
};

class Hider : public DrawnCanvas, public RackHideButton {
public:
    using DrawnCanvas::DrawnCanvas;
    // Shows whether its deck pair may be hidden now (hiders 1 and 3 only).
    void CheckIfHideableStateHasChanged() override;

protected:
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
};

class ClickNumberCanvas : public DrawnCanvas, public RackControl {
public:
    using DrawnCanvas::DrawnCanvas;

protected:
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
};
