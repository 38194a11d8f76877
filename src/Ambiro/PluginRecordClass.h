#pragma once
// A plug-in class whose objects each own one native record, made by the constructor and freed
// by the destructor, its address kept in the object's data area (PluginHostFunctions.h).
#include "Ambiro/PluginHostFunctions.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Ambiro {

template <typename Record>
void ConstructRecord(QuendalPluginObject* object) {
    Record* record = nullptr;
    try {
        record = new Record;
    } catch (const std::bad_alloc&) {
        // Every accessor and method of an object without a record does nothing (or fails).
    }
    AttachRecord(object, record);
}

template <typename Record>
void DestructRecord(QuendalPluginObject* object) {
    delete RecordOf<Record>(object);
    AttachRecord<Record>(object, nullptr);
}

// The class's definition: its name, properties and methods in registration order.
template <typename Record, size_t PropertyCount, size_t MethodCount>
constexpr QuendalClassDefinition RecordClass(const char* name,
                                             const QuendalPropertyDefinition (&properties)[PropertyCount],
                                             const QuendalMethodDefinition (&methods)[MethodCount]) {
    return {QUENDAL_PLUGIN_ABI_VERSION, name,       sizeof(Record*),         ConstructRecord<Record>,
            DestructRecord<Record>,     properties, uint32_t(PropertyCount), methods,
            uint32_t(MethodCount)};
}

} // namespace Ambiro
