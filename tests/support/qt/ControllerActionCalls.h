#pragma once
// Calls a controller's action rows by name, as its scripts do: the arguments as the script
// engine hands them over (Integers; a Variant element ID first where the row takes one).
#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace testsupport {

class ActionCalls {
public:
    using Value = platform::script::Value;
    explicit ActionCalls(DJController& controller) : controller_(controller) {}

    Value operator()(std::string_view name, const std::vector<int>& integers) {
        return Call(name, {}, integers);
    }
    int Int(std::string_view name, const std::vector<int>& integers = {}) {
        return int((*this)(name, integers).integer);
    }
    bool Bool(std::string_view name, const std::vector<int>& integers = {}) {
        return (*this)(name, integers).integer != 0;
    }
    double Real(std::string_view name, const std::vector<int>& integers = {}) {
        return (*this)(name, integers).real;
    }
    // A held-button start: the element ID, then the direction and index.
    void Start(std::string_view name, int64_t elementID, const std::vector<int>& integers) {
        Call(name, {platform::script::IntegerValue(platform::script::TypeKind::Int64, elementID)}, integers);
    }

private:
    Value Call(std::string_view name, std::vector<Value> arguments, const std::vector<int>& integers) {
        const ControllerInterface& table = controller_.Interface();
        const auto rows = table.Bindings().FindOperations(name, false);
        if (rows.size() != 1) {
            ADD_FAILURE() << "no single action row " << name;
            return Value();
        }
        for (const int i : integers)
            arguments.push_back(platform::script::IntegerValue(platform::script::TypeKind::Int32, i));
        return table.Call(controller_, rows.front()->id, arguments);
    }

    DJController& controller_;
};

} // namespace testsupport
