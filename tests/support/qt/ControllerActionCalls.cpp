/*
 * Finds an action row by name in the controller's own table and calls it by the row's id with
 * script values.
 */
#include "support/qt/ControllerActionCalls.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerRegistry.h"

#include <gtest/gtest.h>

namespace testsupport {

using namespace platform::script;

// Relies on the members' declaration order: the registry exists before the controller that refers
// to it and is destroyed after it.
ActionCalls::ActionCalls()
    : registry_(std::make_unique<DJControllerRegistry>()), owned_(std::make_shared<DJController>(*registry_)),
      controller_(*owned_) {}

ActionCalls::ActionCalls(DJController& controller) : controller_(controller) {}

// Defined here because unique_ptr needs the complete registry type, which the header only
// declares.
ActionCalls::~ActionCalls() = default;

DJControllerActions& ActionCalls::Actions() const {
    return controller_;
}

void ActionCalls::Start(std::string_view name, int64_t elementID, const std::vector<int>& integers) {
    Call(name, {IntegerValue(TypeKind::Int64, elementID)}, integers);
}

Value ActionCalls::Call(std::string_view name, std::vector<Value> arguments,
                        const std::vector<int>& integers) {
    const ControllerInterface& table = controller_.Interface();
    const auto rows = table.Bindings().FindOperations(name, false);
    if (rows.size() != 1) {
        ADD_FAILURE() << "no single action row " << name;
        return Value();
    }
    // Appended last, so the element ID that Start passes stays the first argument.
    for (const int i : integers)
        arguments.push_back(IntegerValue(TypeKind::Int32, i));
    return table.Call(controller_, rows.front()->id, arguments);
}

} // namespace testsupport
