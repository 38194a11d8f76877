#pragma once
// A controller whose input is the computer keyboard: the bundle's scripts decide what each key
// does. Element IDs are Mac virtual key codes (126 up arrow), so the bundles stay portable;
// held modifiers scale the steps of held controls.
#include "controllers/DJController.h"

#include <Qt>

class DJControllerKeyboard : public DJController {
public:
    using DJController::DJController;

    // The step factors of held controls for the modifiers held: Shift, else Ctrl, else Alt.
    static int MoveMultiplierFor(Qt::KeyboardModifiers modifiers);
    static int AngleMoveMultiplierFor(Qt::KeyboardModifiers modifiers);
    // Those factors for the modifiers held at the moment of the call.
    int MoveMultiplier() const override;
    int AngleMoveMultiplier() const override;
    // Whether the key of that virtual key code is held at the moment of the call.
    bool ButtonIsDown(const Value& elementID) override;

    // Also in, or out of, the keyboard controllers' own dictionary: a keyboard controller that
    // failed to initialise gets no keys.
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;
};
