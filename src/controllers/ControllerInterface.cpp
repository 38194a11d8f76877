/*
 * Fills and serves a table whose rows pair a script-visible name with the code behind it. Adding a
 * row registers the name with the bindings first, and the id they return becomes the index of its
 * handler. Operations and setters share one vector, while getters and setters of properties run in
 * parallel ones.
 */
#include "controllers/ControllerInterface.h"

using namespace platform::script;

void ControllerInterface::AddOperation(std::string_view name, std::vector<Type> parameters, Type result,
                                       Operation operation, bool variadicVariantTail) {
    const int id = bindings_.AddOperation(name, std::move(parameters), result, variadicVariantTail);
    // Resizing can also shrink the vector, so ids have to arrive in ascending order or later
    // handlers would be lost.
    operations_.resize(size_t(id) + 1);
    operations_[size_t(id)] = std::move(operation);
}

void ControllerInterface::AddSetter(std::string_view name, std::vector<Type> parameters, Type value,
                                    Operation operation) {
    const int id = bindings_.AddSetter(name, std::move(parameters), value);
    operations_.resize(size_t(id) + 1);
    operations_[size_t(id)] = std::move(operation);
}

void ControllerInterface::AddProperty(std::string_view name, Type type, Getter get, Setter set) {
    const int id =
        bindings_.AddProperty(name, type, set ? PropertyAccess::ReadWrite : PropertyAccess::ReadOnly);
    getters_.resize(size_t(id) + 1);
    setters_.resize(size_t(id) + 1);
    getters_[size_t(id)] = std::move(get);
    setters_[size_t(id)] = std::move(set);
}

Value ControllerInterface::Call(DJController& controller, int id, std::span<Value> arguments) const {
    return operations_[size_t(id)](controller, arguments);
}

Value ControllerInterface::Get(DJController& controller, int id) const {
    return getters_[size_t(id)](controller);
}

void ControllerInterface::Set(DJController& controller, int id, const Value& value) const {
    // The index is unchecked, and a read-only row holds an empty function here, which throws
    // std::bad_function_call if called.
    setters_[size_t(id)](controller, value);
}
