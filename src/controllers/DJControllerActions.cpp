/*
 * Gives the base answers of the action set, the static loading tests that need no controller, and
 * the binding table through which scripts reach the actions. The instance test for a loading deck
 * forwards to the static one, so a subclass can override what its own actions see. The table's
 * handlers call virtual methods on the controller they are given, so one row serves each
 * controller class.
 */
#include "controllers/DJControllerActions.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerKeyRepeatActions.h"
#include "controllers/DJControllerMixerActions.h"
#include "controllers/DJControllerTempoActions.h"
#include "roles/rack/Rack.h"

using namespace platform::script;

bool DJControllerActions::ButtonIsDown(const Value&) {
    return false;
}

void DJControllerActions::SetButtonIsDown(const Value&, bool) {}

bool DJControllerActions::CDPlayer_NotLockedWhilstLoading(int deck) {
    return Shared_CDPlayer_NotLockedWhilstLoading(deck);
}

bool DJControllerActions::Shared_CDPlayer_NotLockedWhilstLoading(int deck) {
    Rack* rack = ModPrefs::myRack();
    // This test must come before Checked, which is called through the pointer; with no rack
    // nothing can be loading, so the answer is True.
    if (rack == nullptr)
        return true;
    return !rack->Checked<RackDeck>(RackControls::CDPlayer, deck).LockedWhilstLoading();
}

bool DJControllerActions::Shared_Rack_NoCDPlayerIsLockedWhilstLoading() {
    Rack* rack = ModPrefs::myRack();
    return rack == nullptr || rack->NoCDPlayerIsLockedWhilstLoading();
}

void DJControllerActions::AddActions(ControllerInterface& table) {
    const Type variant = Scalar(TypeKind::Variant);
    const Type boolean = Scalar(TypeKind::Boolean);
    table.AddOperation("ButtonIsDown", {variant}, boolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           return BooleanValue(controller.ButtonIsDown(arguments[0]));
                       });
    table.AddSetter("ButtonIsDown", {variant}, boolean,
                    [](DJController& controller, std::span<Value> arguments) {
                        // The new value follows the declared arguments: with one of those, the
                        // element ID is arguments[0] and the value arguments[1], where any
                        // non-zero integer means held.
                        controller.SetButtonIsDown(arguments[0], arguments[1].integer != 0);
                        return Value();
                    });
    AddDeckActions(table);
    MixerActions::AddRows(table);
    TempoActions::AddRows(table);
    KeyRepeatActions::AddRows(table);
}
