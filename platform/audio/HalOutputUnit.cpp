/*
 * Answers property calls on output units from one table that pairs a property, scope and element
 * with a getter and an optional setter. An instance id leads to a shared unit, the triple to a
 * table row, and the row's function then runs under that unit's own lock. Getters build a byte
 * vector, which serves both the size query and the copy to the caller; setters check the incoming
 * size before they change the unit. Device-side formats are worked out from the current device at
 * each read, while caller-side formats, enable flags and channel maps are simply stored and read
 * back.
 */
#include "platform/audio/HalOutputUnit.h"

#include "media/StreamFormat.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/HardwareDevices.h"
#include "platform/audio/HardwareStatus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::audio {

namespace {

using media::StreamDescription;
// The struct crosses to callers as raw bytes, so its size is the property's size: ReadExactly
// turns down a format of any other length.
static_assert(sizeof(StreamDescription) == 40);

struct Unit {
    std::mutex lock;
    int32_t currentDevice = 0;
    uint32_t enableInput = 0;
    uint32_t enableOutput = 1;
    std::vector<int32_t> inputChannelMap;
    std::vector<int32_t> outputChannelMap;
    // Named by direction of flow, not by scope: callerOutputFormat answers at input scope, element
    // 0, and callerInputFormat at output scope, element 1.
    StreamDescription callerInputFormat = media::FloatDescription(44100, 2);
    StreamDescription callerOutputFormat = media::FloatDescription(44100, 2);
};

// The table is built on first use. Its lock covers only the lookup, so work on one unit does not
// hold up calls on another.
SharedHandleTable<Unit>& Units() {
    static SharedHandleTable<Unit> units;
    return units;
}

using Bytes = std::vector<uint8_t>;

// Copies the object's memory as it stands, so T must be trivially copyable.
template <typename T>
Bytes BytesOf(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

// Overload resolution prefers this to the template, which would copy the vector's own innards
// instead of its elements. Three entries give 12 bytes, an empty map none.
Bytes BytesOf(const std::vector<int32_t>& values) {
    const auto* p = reinterpret_cast<const uint8_t*>(values.data());
    return Bytes(p, p + values.size() * sizeof(int32_t));
}

// On failure *out is left untouched, which lets setters pass a field of the unit directly. The
// copy by memcpy puts no alignment demand on the caller's pointer.
template <typename T>
int32_t ReadExactly(const void* data, uint32_t size, T* out) {
    if (data == nullptr || size != sizeof(T))
        return status::kAudioUnitInvalidPropertyValue;
    std::memcpy(out, data, sizeof(T));
    return status::kNoErr;
}

// The device side of a stream: the current device's channels on that side.
int32_t DeviceFormat(const Unit& unit, bool input, Bytes* out) {
    HardwareDevice device;
    if (!FindHardwareDevice(unit.currentDevice, &device))
        return status::kAudioHardwareBadDevice;
    // A negative count is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295 channels.
    const int32_t channels = input ? device.inputChannels : device.outputChannels;
    *out = BytesOf(media::FloatDescription(device.sampleRate, uint32_t(std::max(channels, 0))));
    return status::kNoErr;
}

// One property at one scope and element. `get` fills the value; `set` is null where the
// property cannot be written there.
struct Slot {
    uint32_t property;
    uint32_t scope;
    uint32_t element;
    int32_t (*get)(const Unit&, Bytes*);
    int32_t (*set)(Unit&, const void*, uint32_t);
};

// The id is looked up before it is stored, so an unknown device leaves the unit on its old one.
// DeviceFormat looks it up again on each read and so reports a device that has since gone.
int32_t SetCurrentDevice(Unit& unit, const void* data, uint32_t size) {
    int32_t id = 0;
    if (const int32_t err = ReadExactly(data, size, &id))
        return err;
    HardwareDevice device;
    if (!FindHardwareDevice(id, &device))
        return status::kAudioHardwareBadDevice;
    unit.currentDevice = id;
    return status::kNoErr;
}

// Replaces the whole map: 8 bytes give two entries, 6 are refused, and size 0 clears it, even with
// null data.
int32_t SetChannelMap(std::vector<int32_t>& map, const void* data, uint32_t size) {
    if (size % sizeof(int32_t) != 0 || (data == nullptr && size > 0))
        return status::kAudioUnitInvalidPropertyValue;
    map.assign(size / sizeof(int32_t), -1);
    if (size > 0)
        std::memcpy(map.data(), data, size);
    return status::kNoErr;
}

// FindSlot takes the first match, so each triple should appear once. A null setter makes the row
// read only.
const std::array kSlots{
    Slot{kAudioOutputUnitPropertyCurrentDevice, kAudioUnitScopeGlobal, 0,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.currentDevice), status::kNoErr; },
         SetCurrentDevice},
    Slot{kAudioUnitPropertyStreamFormat, kAudioUnitScopeOutput, 0,
         [](const Unit& u, Bytes* out) { return DeviceFormat(u, false, out); }, nullptr},
    Slot{kAudioUnitPropertyStreamFormat, kAudioUnitScopeInput, 1,
         [](const Unit& u, Bytes* out) { return DeviceFormat(u, true, out); }, nullptr},
    Slot{kAudioUnitPropertyStreamFormat, kAudioUnitScopeInput, 0,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.callerOutputFormat), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return ReadExactly(d, s, &u.callerOutputFormat); }},
    Slot{kAudioUnitPropertyStreamFormat, kAudioUnitScopeOutput, 1,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.callerInputFormat), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return ReadExactly(d, s, &u.callerInputFormat); }},
    Slot{kAudioUnitPropertyElementCount, kAudioUnitScopeInput, 0,
         [](const Unit&, Bytes* out) { return *out = BytesOf(uint32_t(2)), status::kNoErr; }, nullptr},
    Slot{kAudioUnitPropertyElementCount, kAudioUnitScopeOutput, 0,
         [](const Unit&, Bytes* out) { return *out = BytesOf(uint32_t(2)), status::kNoErr; }, nullptr},
    Slot{kAudioOutputUnitPropertyEnableIO, kAudioUnitScopeInput, 1,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.enableInput), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return ReadExactly(d, s, &u.enableInput); }},
    Slot{kAudioOutputUnitPropertyEnableIO, kAudioUnitScopeOutput, 0,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.enableOutput), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return ReadExactly(d, s, &u.enableOutput); }},
    Slot{kAudioOutputUnitPropertyChannelMap, kAudioUnitScopeInput, 0,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.outputChannelMap), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return SetChannelMap(u.outputChannelMap, d, s); }},
    Slot{kAudioOutputUnitPropertyChannelMap, kAudioUnitScopeOutput, 1,
         [](const Unit& u, Bytes* out) { return *out = BytesOf(u.inputChannelMap), status::kNoErr; },
         [](Unit& u, const void* d, uint32_t s) { return SetChannelMap(u.inputChannelMap, d, s); }},
};

// The slot of a property at a scope and element; the status tells what does not exist.
int32_t FindSlot(uint32_t property, uint32_t scope, uint32_t element, const Slot** out) {
    // The flags record the closest match over all rows. Enable IO at input scope, element 0 meets
    // the row for element 1 and yields the invalid element status; at global scope no row matches
    // and the scope is blamed.
    bool propertyKnown = false;
    bool scopeKnown = false;
    for (const Slot& slot : kSlots) {
        if (slot.property != property)
            continue;
        propertyKnown = true;
        if (slot.scope != scope)
            continue;
        scopeKnown = true;
        if (slot.element == element) {
            *out = &slot;
            return status::kNoErr;
        }
    }
    return !propertyKnown ? status::kAudioUnitInvalidProperty
           : !scopeKnown  ? status::kAudioUnitInvalidScope
                          : status::kAudioUnitInvalidElement;
}

// Runs `action` on the unit's slot under the unit's lock.
template <typename Action>
int32_t WithSlot(int32_t instance, uint32_t property, uint32_t scope, uint32_t element, Action action) {
    // This reference keeps the unit alive until the action ends, even if another thread closes the
    // instance meanwhile.
    const std::shared_ptr<Unit> unit = Units().find(instance);
    if (!unit)
        return status::kBadComponentInstance;
    const Slot* slot = nullptr;
    if (const int32_t err = FindSlot(property, scope, element, &slot))
        return err;
    std::lock_guard guard(unit->lock);
    return action(*unit, *slot);
}

} // namespace

// The default device is read once, here; the unit stays on it until the current device property is
// set.
int32_t OpenHalOutputUnit(int32_t* outInstance) {
    auto unit = std::make_shared<Unit>();
    unit->currentDevice = DefaultOutputHardwareDeviceID();
    return Units().add(std::move(unit), outInstance);
}

bool CloseHalOutputUnit(int32_t instance) {
    return Units().remove(instance);
}

int32_t AudioUnitGetPropertyInfo(int32_t instance, uint32_t property, uint32_t scope, uint32_t element,
                                 uint32_t* outSize, bool* outWritable) {
    return WithSlot(instance, property, scope, element, [&](const Unit& unit, const Slot& slot) {
        Bytes value;
        // The getter runs in full just to learn the size, so its errors, such as a missing device,
        // surface here too.
        if (const int32_t err = slot.get(unit, &value))
            return err;
        if (outSize != nullptr)
            *outSize = uint32_t(value.size());
        if (outWritable != nullptr)
            *outWritable = slot.set != nullptr;
        return status::kNoErr;
    });
}

int32_t AudioUnitGetProperty(int32_t instance, uint32_t property, uint32_t scope, uint32_t element,
                             void* data, uint32_t* ioSize) {
    return WithSlot(instance, property, scope, element, [&](const Unit& unit, const Slot& slot) {
        Bytes value;
        if (const int32_t err = slot.get(unit, &value))
            return err;
        // Null data is accepted for an empty value, such as a channel map that was never set.
        if (ioSize == nullptr || (data == nullptr && !value.empty()))
            return status::kParamErr;
        // A short buffer would hand back a cut record that reads as another value.
        if (*ioSize < value.size())
            return status::kAudioUnitInvalidPropertyValue;
        if (!value.empty())
            std::memcpy(data, value.data(), value.size());
        *ioSize = uint32_t(value.size());
        return status::kNoErr;
    });
}

int32_t AudioUnitSetProperty(int32_t instance, uint32_t property, uint32_t scope, uint32_t element,
                             const void* data, uint32_t size) {
    return WithSlot(instance, property, scope, element, [&](Unit& unit, const Slot& slot) {
        return slot.set ? slot.set(unit, data, size) : status::kAudioUnitPropertyNotWritable;
    });
}

// The unit renders nothing, so there is nothing to prepare.
int32_t AudioUnitInitialize(int32_t instance) {
    return Units().find(instance) ? status::kNoErr : status::kBadComponentInstance;
}

} // namespace platform::audio
