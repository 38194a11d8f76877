#pragma once
// What a drawn control asks of the rack device that holds it (the deck pairs, the
// internal mixer, the crossfader): which of its two layouts is shown.
class RackDeviceLayout {
public:
    virtual ~RackDeviceLayout() = default;
    // True while the device shows its minimised (short) layout.
    virtual bool Minimised() const = 0;
};
