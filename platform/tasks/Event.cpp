/*
 * Holds an event's parameters as a flat list of names and typed values, and reads them back with a
 * status code. A getter writes its output only when it returns kStatusOK, so a caller's default
 * survives a failure.
 */
#include "tasks/Event.h"

#include "tasks/TaskStatus.h"

#include <limits>

namespace platform::tasks {

void Event::set(uint32_t name, Value value) {
    // Replacing in place keeps names unique, so find can stop at its first match. The new value
    // may have another type.
    for (auto& parameter : parameters_) {
        if (parameter.name == name) {
            parameter.value = std::move(value);
            return;
        }
    }
    parameters_.push_back({name, std::move(value)});
}

// The pointer leads into the list and holds only until the next set.
const Event::Value* Event::find(uint32_t name) const {
    for (const auto& parameter : parameters_) {
        if (parameter.name == name)
            return &parameter.value;
    }
    return nullptr;
}

template <typename T>
int32_t Event::get(uint32_t name, T* value) const {
    const Value* found = find(name);
    if (found == nullptr)
        return kStatusParameterNotFound;
    // The stored type must match exactly: an int32_t read as a double gives kStatusWrongType.
    const T* typed = std::get_if<T>(found);
    if (typed == nullptr)
        return kStatusWrongType;
    *value = *typed;
    return kStatusOK;
}

// Poster and reader may disagree on the width of an integer (a queue id or an address as 32
// or 64 bits); any value that fits is read as it was meant.
int32_t Event::getInteger(uint32_t name, int64_t* value) const {
    const Value* found = find(name);
    if (found == nullptr)
        return kStatusParameterNotFound;
    if (const auto* narrow = std::get_if<int32_t>(found))
        *value = *narrow;
    else if (const auto* wide = std::get_if<int64_t>(found))
        *value = *wide;
    else
        return kStatusWrongType;
    return kStatusOK;
}

int32_t Event::getInt32(uint32_t name, int32_t* value) const {
    int64_t wide = 0;
    int32_t status = getInteger(name, &wide);
    if (status != kStatusOK)
        return status;
    // A stored 64-bit 5 passes; 2147483648 is refused instead of being cut to a wrong number.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return kStatusWrongType;
    *value = int32_t(wide);
    return kStatusOK;
}

int32_t Event::getInt64(uint32_t name, int64_t* value) const {
    return getInteger(name, value);
}

int32_t Event::getDouble(uint32_t name, double* value) const {
    return get(name, value);
}

int32_t Event::getBool(uint32_t name, bool* value) const {
    return get(name, value);
}

int32_t Event::getString(uint32_t name, std::string* value) const {
    return get(name, value);
}

} // namespace platform::tasks
