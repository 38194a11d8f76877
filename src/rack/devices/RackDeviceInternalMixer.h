#pragma once
// The internal mixer device ("RackDeviceInternalMixers" 1): its backdrop with the strip
// labels and separators, and its strip controls laid out over the device's width.
#include "rack/devices/RackDeviceCanvas.h"

class RackDeviceInternalMixer : public RackDeviceCanvas {
public:
    using RackDeviceCanvas::RackDeviceCanvas;

    void SetControlPositions() override;

protected:
    void Open() override;
    void PaintBackground() override;
    void MinimiseWork() override;
    void MaximiseWork() override;

private:
    void ShowStripControls(bool visible);
};
