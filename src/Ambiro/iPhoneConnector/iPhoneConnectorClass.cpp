#include "Ambiro/iPhoneConnector/iPhoneConnectorClass.h"

#include "Ambiro/iPhoneConnector/iPhoneConnectorData.h"
#include "tasks/TaskStatus.h"

#include <iterator>
#include <new>
#include <type_traits>

namespace Ambiro {

namespace {

// The host's accessor of an object's data area, kept at registration (the host calls the
// class's functions only after it has registered it).
QuendalObjectDataFunction gObjectData = nullptr;

iPhoneConnectorData*& RecordSlot(QuendalPluginObject* object) {
    return *static_cast<iPhoneConnectorData**>(gObjectData(object));
}

void Construct(QuendalPluginObject* object) {
    try {
        RecordSlot(object) = new iPhoneConnectorData;
    } catch (const std::bad_alloc&) {
        // Without a record every accessor and method does nothing; RunThread reports it.
    }
}

void Destruct(QuendalPluginObject* object) {
    delete RecordSlot(object);
    RecordSlot(object) = nullptr;
}

// Accessors of the 32-bit settings, named by the setting's member.
template <auto Member>
void GetSetting(QuendalPluginObject* object, intptr_t, QuendalValue* value) {
    if (const iPhoneConnectorData* record = RecordSlot(object))
        value->as.integer = int32_t(record->*Member);
}

template <auto Member>
void SetSetting(QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
    if (iPhoneConnectorData* record = RecordSlot(object))
        record->*Member = static_cast<std::remove_reference_t<decltype(record->*Member)>>(value->as.integer);
}

template <auto Member>
constexpr QuendalPropertyDefinition Setting(const char* name) {
    return {name, kQuendalTypeInteger, 0, GetSetting<Member>, SetSetting<Member>, 0, 0};
}

// The connection may be written by the task while the program reads it.
void GetConnection(QuendalPluginObject* object, intptr_t, QuendalValue* value) {
    if (const iPhoneConnectorData* record = RecordSlot(object))
        value->as.integer = int32_t(record->iPhoneAFCConnectionPtr.load());
}

void SetConnection(QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
    if (iPhoneConnectorData* record = RecordSlot(object))
        record->iPhoneAFCConnectionPtr = uint32_t(value->as.integer);
}

const QuendalPropertyDefinition kProperties[] = {
    // The data area holds the record's address: the host reads it there.
    {"myParametersRef", kQuendalTypeInt64, kQuendalPropertyReadOnly, nullptr, nullptr, 0, 0},
    Setting<&iPhoneConnectorData::iPhoneDevicePtr>("iPhoneDevicePtr"),
    Setting<&iPhoneConnectorData::TaskWeight>("TaskWeight"),
    Setting<&iPhoneConnectorData::WhereFrom>("WhereFrom"),
    {"iPhoneAFCConnectionPtr", kQuendalTypeInteger, 0, GetConnection, SetConnection, 0, 0},
};

void RunThread(QuendalPluginObject* object, const QuendalValue*, int32_t, QuendalValue* result) {
    iPhoneConnectorData* record = RecordSlot(object);
    result->as.integer = record ? record->RunThread(int64_t(reinterpret_cast<intptr_t>(gObjectData(object))))
                                : platform::tasks::kStatusNoMemory;
}

const QuendalMethodDefinition kMethods[] = {
    {"RunThread() as Integer", RunThread},
};

const QuendalClassDefinition kClass{QUENDAL_PLUGIN_ABI_VERSION,
                                    "iPhoneConnector",
                                    sizeof(iPhoneConnectorData*),
                                    Construct,
                                    Destruct,
                                    kProperties,
                                    uint32_t(std::size(kProperties)),
                                    kMethods,
                                    uint32_t(std::size(kMethods))};

} // namespace

int32_t RegisteriPhoneConnectorClass(const platform::plugin::HostFunctions& host) {
    gObjectData = host.objectData;
    return host.registerClass(&kClass);
}

} // namespace Ambiro
