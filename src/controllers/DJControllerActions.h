#pragma once
// The action set every controller offers its scripts. Each action is a row of the binding
// table that AddActions fills; the controller classes put their own rows behind these.
#include "script/Value.h"

#include <map>
#include <optional>
#include <string>

class ControllerInterface;

class DJControllerActions {
public:
    virtual ~DJControllerActions() = default;

    // Whether the button named by the element ID is held. This base answers False and
    // ignores a set; the controllers answer from their scripts or their input.
    virtual bool ButtonIsDown(const platform::script::Value& elementID);
    virtual void SetButtonIsDown(const platform::script::Value& elementID, bool value);
    // How far one step of a held control moves a fader or knob, and a wheel.
    virtual int MoveMultiplier() const { return 1; }
    virtual int AngleMoveMultiplier() const { return 1; }

    // True unless deck `deck` (1-4) is loading a track; True without a rack. Every action that
    // must leave a loading deck alone asks this on itself. A deck the rack lacks raises the
    // nil-object error.
    virtual bool CDPlayer_NotLockedWhilstLoading(int deck);
    // The same for callers without an action set (the jog timers).
    static bool Shared_CDPlayer_NotLockedWhilstLoading(int deck);
    // No deck of 1-4 is loading (True without a rack).
    static bool Shared_Rack_NoCDPlayerIsLockedWhilstLoading();
    // The jog timers' moves of deck `deck`'s wheel (DJControllerJogActions.cpp): turn its inner
    // dial by amount x multiplier degrees unless the deck is hidden or loading; stop the wheel
    // unless the deck is hidden. Nothing without a rack.
    static void Shared_JogWheel_MoveByAmount(int amount, int deck, int multiplier);
    static void Shared_JogWheel_Stop(int deck);

    // Element key (ScriptValues::Key) -> whether it is held; made on first use, only grows.
    std::optional<std::map<std::string, bool>> CurrentlyPressedButtons;
    // From a crossfader punch's start to its stop.
    bool CrossfaderIsPunching = false;

protected:
    // The action rows, in the order of the action set.
    static void AddActions(ControllerInterface& table);
    // The rows of the deck, deck selection, track information, jog and position actions.
    static void AddDeckActions(ControllerInterface& table);
};
