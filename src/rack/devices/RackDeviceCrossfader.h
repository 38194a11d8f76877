#pragma once
// The crossfader device ("RackDeviceCrossfaders" 1): the crossfader between two blocks of
// four channel selectors, the whole group centred on the device. Showing or hiding it puts
// the crossfader into the live volumes or takes it out; minimising does not.
#include "rack/devices/RackDeviceCanvas.h"

class RackDeviceCrossfader : public RackDeviceCanvas {
public:
    using RackDeviceCanvas::RackDeviceCanvas;

    void SetControlPositions() override;
    // The group's left edge for the device's width: (W - 445) / 2, a half rounded up.
    int GroupLeft() const;

protected:
    void Open() override;
    void PaintBackground() override;
    void MinimiseWork() override;
    void MaximiseWork() override;
    void AfterShowOrHide() override;

private:
    void ShowControls(bool visible);
};
