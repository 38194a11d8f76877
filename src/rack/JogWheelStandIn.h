#pragma once
// A deck's jog wheel ("CDJogWheel" 1-4) until the wheel itself exists: it draws its
// picture and is never turned, so the deck's end-of-track step finds it at rest.
#include "controls/DrawnCanvas.h"
#include "rack/Rack.h"

class JogWheelStandIn : public DrawnCanvas, public RackJogWheel {
public:
    using DrawnCanvas::DrawnCanvas;
    bool MovingOuterDial() const override { return false; }
    double outerAngle() const override { return 0; }
    void JogWheelStop() override {}
};
