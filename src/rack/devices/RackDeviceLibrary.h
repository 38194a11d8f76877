#pragma once
// The library device ("RackDeviceLibraries" 1): the frame around the library browser's
// controls, and the one device whose height the user drags (120 to 1200 pixels, stored
// in the preferences).
#include "rack/devices/RackDeviceCanvas.h"

class RackDeviceLibrary : public RackDeviceCanvas {
public:
    using RackDeviceCanvas::RackDeviceCanvas;

    void SetControlPositions() override;
    // After a height change: the browser's scroll bars, the stored height, the restack.
    void RedrawAfterCanvasResize();
    // The stored height in use: one that leaves no grip or is absurd falls back to 209.
    static int StoredHeight();

protected:
    void Open() override;
    void PaintBackground() override;
    void ResizedCanvas() override { RedrawAfterCanvasResize(); }
    void ShowWork() override;
    void HideWork() override;
    void MinimiseWork() override;
    void MaximiseWork() override;

private:
    void ShowBrowser(bool visible);
};
