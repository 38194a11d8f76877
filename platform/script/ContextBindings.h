#pragma once
// What a script may reach on its context object: operations (overloaded by parameter types,
// with an optional tail of any number of Variant arguments) and properties. The controller
// fills the table before its scripts compile; the compiler resolves every name against it,
// so a script that names something its controller lacks is refused before it ever runs.
// Each operation overload and property has an id, its index in the table: the bytecode
// calls them by id.
#include "script/ScriptTypes.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::script {

struct OperationBinding {
    int id = 0;
    std::string name;
    // The declared parameters; a setter's last parameter is the assigned value.
    std::vector<Type> parameters;
    // Any number of further arguments, each passed as a Variant.
    bool variadicVariantTail = false;
    Type result;           // Void for an operation without result
    bool isSetter = false; // called by assignment: `Name(arguments) = value`
};

enum class PropertyAccess { ReadOnly, ReadWrite };

struct PropertyBinding {
    int id = 0;
    std::string name;
    Type type;
    PropertyAccess access = PropertyAccess::ReadOnly;
};

class ContextBindings {
public:
    // Adds one overload of the operation `name` (compared without regard to case); returns its id.
    int AddOperation(std::string_view name, std::vector<Type> parameters,
                     Type result = Scalar(TypeKind::Void), bool variadicVariantTail = false);
    // Adds the setter form `name(parameters) = value`; returns its id. Its binding's parameters
    // are `parameters` followed by `value`, the order in which the bytecode passes them.
    int AddSetter(std::string_view name, std::vector<Type> parameters, Type value);
    // Adds a property; returns its id. A second property of the same name replaces nothing:
    // the first one added is found.
    int AddProperty(std::string_view name, Type type, PropertyAccess access);

    const std::vector<OperationBinding>& Operations() const { return operations_; }
    const std::vector<PropertyBinding>& Properties() const { return properties_; }

    // Every overload of that name, setters (assignment forms) or the others.
    std::vector<const OperationBinding*> FindOperations(std::string_view name, bool setters) const;
    const PropertyBinding* FindProperty(std::string_view name) const;
    bool HasOperation(std::string_view name) const;

private:
    std::vector<OperationBinding> operations_;
    std::vector<PropertyBinding> properties_;
    std::unordered_map<std::string, std::vector<int>> operationsByName_; // folded name -> ids
    std::unordered_map<std::string, int> propertiesByName_;
};

} // namespace platform::script
