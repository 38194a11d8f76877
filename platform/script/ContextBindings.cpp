/*
 * Holds the operations and properties a script may name, and finds them by folded name. Ids are
 * positions in the two vectors, so entries are only ever appended, and the name maps store ids
 * because growing a vector moves its elements.
 */
#include "script/ContextBindings.h"

#include "script/AsciiNames.h"

namespace platform::script {

int ContextBindings::AddOperation(std::string_view name, std::vector<Type> parameters, Type result,
                                  bool variadicVariantTail) {
    int id = int(operations_.size());
    operations_.push_back(
        OperationBinding{id, std::string(name), std::move(parameters), variadicVariantTail, result, false});
    // Overloads and setters of one name share this list, in the order they were added.
    operationsByName_[FoldedName(name)].push_back(id);
    return id;
}

int ContextBindings::AddSetter(std::string_view name, std::vector<Type> parameters, Type value) {
    // The value goes last: a setter with parameters (Int32) and a String value is stored as
    // (Int32, String).
    parameters.push_back(value);
    int id = AddOperation(name, std::move(parameters));
    operations_[size_t(id)].isSetter = true;
    return id;
}

int ContextBindings::AddProperty(std::string_view name, Type type, PropertyAccess access) {
    int id = int(properties_.size());
    properties_.push_back(PropertyBinding{id, std::string(name), type, access});
    propertiesByName_.emplace(FoldedName(name), id);
    return id;
}

// The pointers refer into operations_, so adding another operation can invalidate them; an unknown
// name gives an empty list.
std::vector<const OperationBinding*> ContextBindings::FindOperations(std::string_view name,
                                                                     bool setters) const {
    std::vector<const OperationBinding*> found;
    auto entry = operationsByName_.find(FoldedName(name));
    if (entry == operationsByName_.end())
        return found;
    for (int id : entry->second)
        if (operations_[size_t(id)].isSetter == setters)
            found.push_back(&operations_[size_t(id)]);
    return found;
}

const PropertyBinding* ContextBindings::FindProperty(std::string_view name) const {
    auto entry = propertiesByName_.find(FoldedName(name));
    return entry == propertiesByName_.end() ? nullptr : &properties_[size_t(entry->second)];
}

// True for setters as well as for callable forms.
bool ContextBindings::HasOperation(std::string_view name) const {
    return operationsByName_.contains(FoldedName(name));
}

} // namespace platform::script
