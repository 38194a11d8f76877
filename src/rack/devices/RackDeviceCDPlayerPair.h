#pragma once
// A deck pair device ("RackDeviceCDPlayerPairs" 1: decks 1 and 2; 2: decks 3 and 4): its
// panel, its two decks side by side (the odd deck left, the even deck mirrored right), a
// 28-pixel strip with each deck's display, number and title when minimised, and hiding
// only while the other pair is shown and neither of its decks plays or stutters.
#include "rack/devices/RackDeviceCanvas.h"

class RackDeviceCDPlayerPair : public RackDeviceCanvas {
public:
    using RackDeviceCanvas::RackDeviceCanvas;

    void SetControlPositions() override;
    // The deck's left edge in window coordinates for the device's current width.
    int GetCDPlayerLeft(int deck) const;

protected:
    void Open() override;
    void PaintBackground() override;
    void ShowWork() override;
    void HideWork() override;
    void MinimiseWork() override;
    void MaximiseWork() override;
    bool MayHide() const override;

private:
    // Decks 1-2 for the first pair, 3-4 for the second.
    int FirstDeck() const { return ControlIndex() == 1 ? 1 : 3; }
    int OtherPair() const { return ControlIndex() == 1 ? 2 : 1; }
    // The other pair's hide button, which re-checks whether its pair may be hidden.
    void CheckOtherHider() const;
    void ShowDeckControls(bool maximised);
};
