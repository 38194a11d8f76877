#pragma once
// A crossfader channel selector ("CrossfaderSelecter" 1-4: channels 1-4 on the fader's
// left side; 5-8: channels 1-4 on its right side): a button with the channel's number and
// an LED lit while the channel is on that side (ModPrefs::PrefsCrossfaderChannelActive).
// A plain click toggles; Alt (Option) makes the channel the only one on its side; Ctrl
// (Command) gives the whole side the opposite of the clicked selector's state.
#include "controls/PressButtonCanvas.h"
#include "roles/rack/Rack.h"

class CrossfaderSelecterCanvas : public PressButtonCanvas, public RackCrossfaderSelecter {
public:
    using PressButtonCanvas::PressButtonCanvas;

    void ToggleChannelActive() override;
    int Channel() const { return (ControlIndex() - 1) % 4 + 1; }
    bool LeftSide() const { return ControlIndex() <= 4; }

protected:
    void Open() override;
    void Event_Paint() override;
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Sets the side's four selectors (first to first + 3) and redraws them.
    void SetSide(const std::function<bool(int selector)>& active);
    Qt::KeyboardModifiers clickModifiers_;
};
