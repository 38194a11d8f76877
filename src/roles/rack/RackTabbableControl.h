#pragma once
// A control the rack moves the keyboard focus to when the user tabs between decks: the rack
// sets its current deck, tells the old control LostTabFocus, then the new one GotTabFocus.
class RackTabbableControl {
public:
    virtual ~RackTabbableControl() = default;
    // Takes the keyboard focus.
    virtual void GotTabFocus() = 0;
    // Shows that it is no longer the rack's current control.
    virtual void LostTabFocus() = 0;
};
