#pragma once
// Shorthands for the action set's rows whose arguments are all Integers: a row is named,
// says how many Integer arguments it takes, and what it answers.
#include "controllers/ControllerInterface.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

class DJControllerActions;

namespace ActionRows {

using Arguments = std::span<platform::script::Value>;

// Argument `at` (the row declared it Integer, so it holds a 32-bit value).
inline int Int(Arguments arguments, size_t at) {
    return static_cast<int>(arguments[at].integer);
}

void Action(ControllerInterface& table, const std::string& name, size_t integers,
            std::function<void(Arguments)> action);
// An action that keeps state on the action set of the calling controller.
void ControllerAction(ControllerInterface& table, const std::string& name, size_t integers,
                      std::function<void(DJControllerActions&, Arguments)> action);
void IntGetter(ControllerInterface& table, const std::string& name, size_t integers,
               std::function<int(Arguments)> getter);
void BoolGetter(ControllerInterface& table, const std::string& name, size_t integers,
                std::function<bool(Arguments)> getter);
void DoubleGetter(ControllerInterface& table, const std::string& name, size_t integers,
                  std::function<double(Arguments)> getter);

} // namespace ActionRows
