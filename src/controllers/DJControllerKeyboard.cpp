/*
 * Answers, for a controller played from the computer keyboard, which keys are down and how far a
 * held control moves per step. Key state is read from the registry's HeldKeys, while both step
 * factors come from one modifier table searched by RowFor. Initialise makes sure the registry has
 * its key listener and then hands over to DJController, as the dictionary methods do after
 * handling the keyboard entry.
 */
#include "controllers/DJControllerKeyboard.h"

#include "controllers/ControllerInterface.h"
#include "controllers/CustomCarbonEvents.h"
#include "controllers/DJControllerRegistry.h"

using namespace platform::script;

namespace {

// held points to a member of Keys, which lets RowFor test the modifiers in one loop. move and
// angle are the two factors for that modifier.
struct MultiplierRow {
    bool MacModifiers::Keys::*held;
    int move;
    int angle;
};

// Tested in this order; the first held decides. 65535 is the end of every 0-65535 scale.
constexpr MultiplierRow kMultipliers[] = {
    {&MacModifiers::Keys::shift, 65535, 64},
    {&MacModifiers::Keys::control, 12, 24},
    {&MacModifiers::Keys::option, 6, 12},
};
// The null member pointer is not followed, since RowFor returns this row without testing it.
constexpr MultiplierRow kNoModifier = {nullptr, 1, 2};

// Factors do not combine: Shift with Option gives 65535 and 64, Control with Option gives 12 and
// 24.
const MultiplierRow& RowFor(const MacModifiers::Keys& keys) {
    for (const MultiplierRow& row : kMultipliers)
        if (keys.*row.held)
            return row;
    return kNoModifier;
}

} // namespace

const ControllerInterface& DJControllerKeyboard::Interface() const {
    // Built at the first call and shared by the keyboard controllers, which works because the rows
    // receive the controller as an argument and capture none.
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        rows.AddOperation("Keyboard_AsyncKeyDown", {Scalar(TypeKind::Int32)}, Scalar(TypeKind::Boolean),
                          [](DJController& controller, std::span<Value> arguments) {
                              // The cast is valid as long as this table is used with keyboard
                              // controllers, whose Interface hands it out.
                              return BooleanValue(static_cast<DJControllerKeyboard&>(controller)
                                                      .Keyboard_AsyncKeyDown(int(arguments[0].integer)));
                          });
        return rows;
    }();
    return table;
}

int DJControllerKeyboard::MoveMultiplierFor(const MacModifiers::Keys& keys) {
    return RowFor(keys).move;
}

int DJControllerKeyboard::AngleMoveMultiplierFor(const MacModifiers::Keys& keys) {
    return RowFor(keys).angle;
}

int DJControllerKeyboard::MoveMultiplier() const {
    return MoveMultiplierFor(MacModifiers::HeldNow());
}

int DJControllerKeyboard::AngleMoveMultiplier() const {
    return AngleMoveMultiplierFor(MacModifiers::HeldNow());
}

bool DJControllerKeyboard::ButtonIsDown(const Value& elementID) {
    // An element ID that does not convert to an Int32 counts as not held.
    std::optional<Value> code = Convert(elementID, TypeKind::Int32);
    return code && Keyboard_AsyncKeyDown(int(code->integer));
}

bool DJControllerKeyboard::Keyboard_AsyncKeyDown(int keyCode) const {
    return Registry().HeldKeys.contains(keyCode);
}

bool DJControllerKeyboard::Initialise() {
    // Created before the base class runs, so the listener is already there while the controller
    // initialises; it stays in place if that returns false.
    if (!Registry().CustomCarbonEventsHolder)
        Registry().CustomCarbonEventsHolder = std::make_unique<CustomCarbonEvents>(Registry());
    return DJController::Initialise();
}

void DJControllerKeyboard::AddToDictionaries() {
    AddToClassDictionary(Registry().KeyboardControllers,
                         QStringLiteral("--kkkk-- Added a DJControllerKeyboard to the dictionary"));
    DJController::AddToDictionaries();
}

void DJControllerKeyboard::RemoveFromDictionaries() {
    RemoveFromClassDictionary(Registry().KeyboardControllers,
                              QStringLiteral("--kkkk-- Removed a DJControllerKeyboard from the dictionary"));
    DJController::RemoveFromDictionaries();
}
