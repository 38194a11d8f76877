#pragma once
// A controller whose input is the computer keyboard: the bundle's scripts decide what each key
// does. Element IDs are Mac virtual key codes (126 up arrow), so the bundles stay portable;
// held modifiers scale the steps of held controls. The keys come from the program's one key
// listener (CustomCarbonEvents).
#include "controllers/DJController.h"

#include "core/MacModifiers.h"

class DJControllerKeyboard : public DJController {
public:
    using DJController::DJController;

    const ControllerInterface& Interface() const override;

    // The step factors of held controls for the Mac modifiers held: Shift, else Control, else
    // Option (Command and Caps Lock count for nothing).
    static int MoveMultiplierFor(const MacModifiers::Keys& keys);
    static int AngleMoveMultiplierFor(const MacModifiers::Keys& keys);
    // Those factors for the modifiers held at the moment of the call.
    int MoveMultiplier() const override;
    int AngleMoveMultiplier() const override;
    // Whether the key of that virtual key code is held at the moment of the call.
    bool ButtonIsDown(const Value& elementID) override;
    bool Keyboard_AsyncKeyDown(int keyCode) const;

    // Starts the program's key listener when none runs yet, then runs the bundle's Initialise
    // script. One listener serves every keyboard controller, so each key arrives once.
    bool Initialise() override;

    // Also in, or out of, the keyboard controllers' own dictionary: a keyboard controller that
    // failed to initialise gets no keys.
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;
};
