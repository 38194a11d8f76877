#include "controllers/DJControllerActions.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"

using namespace platform::script;

bool DJControllerActions::ButtonIsDown(const Value&) {
    return false;
}

void DJControllerActions::SetButtonIsDown(const Value&, bool) {}

void DJControllerActions::AddActions(ControllerInterface& table) {
    const Type variant = Scalar(TypeKind::Variant);
    const Type boolean = Scalar(TypeKind::Boolean);
    table.AddOperation("ButtonIsDown", {variant}, boolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           return BooleanValue(controller.ButtonIsDown(arguments[0]));
                       });
    table.AddSetter("ButtonIsDown", {variant}, boolean,
                    [](DJController& controller, std::span<Value> arguments) {
                        controller.SetButtonIsDown(arguments[0], arguments[1].integer != 0);
                        return Value();
                    });
}
