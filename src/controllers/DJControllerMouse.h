#pragma once
// A controller whose input is the mouse on the decks: each press and release on a deck
// reaches the bundle's ReceiveEvent script, which decides what a click there does. Its held
// state is what the scripts say it is.
#include "controllers/DJController.h"

class DJControllerMouse : public DJController, public DJMouseController {
public:
    using DJController::DJController;
    using DJController::ReceiveEvent;

    const ControllerInterface& Interface() const override;

    // MouseButtonIsDown, whatever the element ID.
    bool ButtonIsDown(const Value& elementID) override;
    // Reads the double-click interval, then runs the bundle's Initialise script.
    bool Initialise() override;
    // DoubleClickTime from the desktop's double-click interval.
    void GetDoubleClickInterval();
    // Ticks (1/60 s) for a double-click interval in milliseconds.
    static double TicksForMilliseconds(int ms) { return double(ms) * 60 / 1000; }

    // Also in, or out of, the mouse controllers' own dictionary: a mouse controller that
    // failed to initialise gets no clicks.
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;

    void ReceiveEvent(const QVariantList& values) override;

    // Set by the bundle's scripts only.
    bool MouseButtonIsDown = false;
    // The double-click interval in ticks; 0 until Initialise.
    double DoubleClickTime = 0;
};
