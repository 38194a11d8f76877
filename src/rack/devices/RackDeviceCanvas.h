#pragma once
// The base of the five rack devices: its place in the rack, its two heights, its hidden
// and minimised state with their View menu ticks and display preferences, and the shared
// shape of Show, Hide, Minimise and Maximise, into which each device puts its own work.
// Every operation pauses the mixer's VU meter timer and restacks the rack. Nothing
// happens without a rack window. Main thread only.
#include "controls/RackDeviceLayout.h"
#include "rack/devices/ResizableCanvas.h"
#include "roles/rack/Rack.h"

class MenuItem;

class RackDeviceCanvas : public ResizableCanvas, public RackDevice, public RackDeviceLayout {
public:
    using ResizableCanvas::ResizableCanvas;

    bool Minimised() const override { return minimised_; }
    bool Hidden() const override { return hidden_; }

    int MaximisedHeight = 0; // pixels
    int MinimisedHeight = 0; // pixels
    int RackDeviceIndex = 0; // 1-5 in stacking order; set by the rack's initialisation
    MenuItem* myViewDeviceMenuItem = nullptr;
    MenuItem* myViewDeviceMenuItemMinimised = nullptr;

    virtual void Show();
    virtual void Minimise();
    virtual void Maximise();
    virtual void Hide();
    // Places the device's own controls for the rack's current width.
    virtual void SetControlPositions() {}

protected:
    // The device's own work inside the operations, after the flag and the height changed.
    virtual void ShowWork() {}
    virtual void HideWork() {}
    virtual void MinimiseWork() {}
    virtual void MaximiseWork() {}
    // Whether Hide may go ahead (a deck pair refuses while it is needed).
    virtual bool MayHide() const { return true; }
    // After Show or Hide is complete (the crossfader recomputes the live volumes).
    virtual void AfterShowOrHide() {}

    // The panel shared by the deck pairs, the mixer and the crossfader: grey 82 at the top
    // two rows, grey 49 at the bottom two, then the minimised ends ("rack_min_left" and
    // "_right") or the maximised ones, named `maximisedEnds` + "_left" and "_right".
    void DrawPanel(const QString& maximisedEnds);

private:
    void SetMinimisedState(bool minimised);

    bool minimised_ = false;
    bool hidden_ = false;
};
