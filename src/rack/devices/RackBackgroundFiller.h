#pragma once
// The rack below the last shown device ("RackBackgroundCanvas"): the side rails continue
// down to the window's bottom, each row showing the rails' rows at the same height of the
// window (tiled, for any window height), with the devices' shadow at the top.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

class RackBackgroundFiller : public DrawnCanvas, public RackControl {
public:
    using DrawnCanvas::DrawnCanvas;

    const QImage& myShadow() const { return shadow_; }

protected:
    void Open() override;
    void Event_Paint() override;

private:
    // Draws the picture's rows from the filler's own top on, repeated down its height.
    void DrawRail(const QImage& rail, int x);
    QImage shadow_;
};
