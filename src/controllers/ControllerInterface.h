#pragma once
// The binding table of a controller class: every operation and property its scripts may
// name, each row with its types and the code that answers it. The compiler checks scripts
// against the table's bindings; a running script calls the rows by id. Each controller class
// builds its table once, from its base class's rows followed by its own.
#include "script/ContextBindings.h"
#include "script/Value.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

class DJController;

class ControllerInterface {
public:
    using Value = platform::script::Value;
    using Type = platform::script::Type;
    // Arguments arrive in the row's parameter types; a result of the row's result type.
    using Operation = std::function<Value(DJController&, std::span<Value>)>;
    using Getter = std::function<Value(DJController&)>;
    using Setter = std::function<void(DJController&, const Value&)>;

    void AddOperation(std::string_view name, std::vector<Type> parameters, Type result, Operation operation,
                      bool variadicVariantTail = false);
    // Assignment form: `name(parameters) = value`; the operation gets the value last.
    void AddSetter(std::string_view name, std::vector<Type> parameters, Type value, Operation operation);
    // A read-only property without `set`.
    void AddProperty(std::string_view name, Type type, Getter get, Setter set = {});

    const platform::script::ContextBindings& Bindings() const { return bindings_; }
    Value Call(DJController& controller, int id, std::span<Value> arguments) const;
    Value Get(DJController& controller, int id) const;
    void Set(DJController& controller, int id, const Value& value) const;

private:
    platform::script::ContextBindings bindings_;
    std::vector<Operation> operations_; // by operation id
    std::vector<Getter> getters_;       // by property id
    std::vector<Setter> setters_;
};

// The script types the rows are declared with, and an Integer argument as the row gets it.
namespace InterfaceTypes {
inline const platform::script::Type kBoolean = platform::script::Scalar(platform::script::TypeKind::Boolean);
inline const platform::script::Type kInteger = platform::script::Scalar(platform::script::TypeKind::Int32);
inline const platform::script::Type kInt64 = platform::script::Scalar(platform::script::TypeKind::Int64);
inline const platform::script::Type kUInt32 = platform::script::Scalar(platform::script::TypeKind::UInt32);
inline const platform::script::Type kDouble = platform::script::Scalar(platform::script::TypeKind::Double);
inline const platform::script::Type kString = platform::script::Scalar(platform::script::TypeKind::String);
inline const platform::script::Type kVariant = platform::script::Scalar(platform::script::TypeKind::Variant);
inline const platform::script::Type kVoid = platform::script::Scalar(platform::script::TypeKind::Void);

inline int32_t Int(const platform::script::Value& value) {
    return int32_t(value.integer);
}
} // namespace InterfaceTypes
