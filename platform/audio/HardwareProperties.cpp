/*
 * Answers the hardware property calls by looking the property code up in one of two constant
 * tables, whose entries hold the functions that build the value as bytes. A get call copies those
 * bytes into the caller's buffer, an info call reports only their count, and a set call just tells
 * known codes from unknown ones. The two translation properties instead read a request from the
 * caller's buffer and write the answer through the pointer inside it. Device data is fetched
 * afresh on each call, so nothing is cached here.
 */
#include "platform/audio/HardwareProperties.h"

#include "platform/audio/HardwareDevices.h"
#include "platform/audio/HardwareStatus.h"
#include "platform/audio/Status.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace platform::audio {

namespace {

using Bytes = std::vector<uint8_t>;

template <typename T>
void Append(Bytes& bytes, T value) {
    // Copies the value's bytes as they lie in memory, which gives the native byte order callers
    // expect; T must therefore be a plain number.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

Bytes Word(uint32_t value) {
    Bytes bytes;
    Append(bytes, value);
    return bytes;
}

Bytes Text(const std::string& text) {
    // The closing zero counts in the size: a name of 3 bytes takes 4, and an empty one still takes
    // 1.
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// One buffer holding all channels of the side; none for a side without channels.
Bytes StreamConfiguration(int32_t channels) {
    // A stereo side gives 4 + 12 = 16 bytes (1, 2, 0, 0); a side without channels gives only the
    // 4-byte count 0.
    Bytes bytes;
    Append(bytes, uint32_t(channels > 0 ? 1 : 0));
    if (channels > 0) {
        Append(bytes, uint32_t(channels));
        Append(bytes, uint32_t(0));
        Append(bytes, uint32_t(0));
    }
    return bytes;
}

// Copies a value into the caller's buffer, whose capacity is *ioSize.
int32_t CopyOut(const Bytes& value, uint32_t* ioSize, void* data) {
    // A null buffer passes only with an empty value, such as the device list when no device is
    // visible.
    if (ioSize == nullptr || (data == nullptr && !value.empty()))
        return status::kParamErr;
    // A value is never cut short: 12 bytes asked into a buffer of 8 fail, with the buffer and
    // *ioSize left as they were.
    if (*ioSize < value.size())
        return status::kAudioHardwareBadPropertySize;
    if (!value.empty())
        std::memcpy(data, value.data(), value.size());
    *ioSize = uint32_t(value.size());
    return status::kNoErr;
}

// The ID of the device with that unique ID, 0 when none has it.
int32_t DeviceForUID(const std::string& uniqueID) {
    // Hidden devices are searched too, so a stored unique ID still finds a device that the list
    // leaves out.
    for (const HardwareDevice& device : HardwareDevices()) {
        if (device.uniqueID == uniqueID)
            return device.id;
    }
    return 0;
}

// Linux has no audio plug-ins for bundles: no bundle ID names one.
int32_t PlugInForBundleID(const std::string&) {
    return 0;
}

using Translator = int32_t (*)(const std::string&);

int32_t Translate(Translator translate, uint32_t* ioSize, void* data) {
    if (ioSize == nullptr || data == nullptr || *ioSize < sizeof(AudioValueTranslation))
        return status::kAudioHardwareBadPropertySize;
    // Works on a copy, since the caller's bytes need not be aligned for a struct that holds
    // pointers.
    AudioValueTranslation translation;
    std::memcpy(&translation, data, sizeof translation);
    // An empty input may have a null pointer, but the output must always have room for the 4-byte
    // ID.
    if ((translation.inputData == nullptr && translation.inputDataSize > 0) ||
        translation.outputData == nullptr || translation.outputDataSize < sizeof(int32_t))
        return status::kAudioHardwareBadPropertySize;
    const auto* input = static_cast<const char*>(translation.inputData);
    // The length comes from inputDataSize alone, so a terminating zero counted in it becomes part
    // of the ID and prevents a match with one that lacks it.
    const int32_t id = translate(std::string(input, input ? translation.inputDataSize : 0));
    // An input that nothing matches is no error: the caller receives ID 0 with a success status.
    std::memcpy(translation.outputData, &id, sizeof id);
    *ioSize = sizeof(AudioValueTranslation);
    return status::kNoErr;
}

// Each table entry sets either value or translator and leaves the other null; the get and info
// calls test value to tell which kind they have.
struct HardwareProperty {
    uint32_t id;
    Bytes (*value)();      // for the plain properties
    Translator translator; // for the translation properties
    // Asking the size of the device list, the first step of every reading of it, looks
    // for devices anew, as the old platform's list followed the hardware.
    bool refreshFirst = false;
};

// Four bytes per visible device: two visible devices and a hidden one give 8 bytes.
Bytes DeviceList() {
    Bytes bytes;
    for (const HardwareDevice& device : HardwareDevices()) {
        if (!device.hidden)
            Append(bytes, device.id);
    }
    return bytes;
}

// The value is 0 when there is no default device or the source's default is not among its devices.
Bytes DefaultOutputDevice() {
    return Word(uint32_t(DefaultOutputHardwareDeviceID()));
}

constexpr std::array kHardwareProperties{
    HardwareProperty{kAudioHardwarePropertyDevices, DeviceList, nullptr, true},
    HardwareProperty{kAudioHardwarePropertyDefaultOutputDevice, DefaultOutputDevice, nullptr},
    HardwareProperty{kAudioHardwarePropertyDeviceForUID, nullptr, DeviceForUID},
    HardwareProperty{kAudioHardwarePropertyPlugInForBundleID, nullptr, PlugInForBundleID},
};

// The returned pointer refers to the constant table, so it stays valid and the caller does not own
// it.
const HardwareProperty* FindHardwareProperty(uint32_t id) {
    for (const HardwareProperty& property : kHardwareProperties) {
        if (property.id == id)
            return &property;
    }
    return nullptr;
}

struct DeviceProperty {
    uint32_t id;
    Bytes (*value)(const HardwareDevice&, bool isInput);
};

constexpr std::array kDeviceProperties{
    DeviceProperty{kAudioDevicePropertyDeviceUID,
                   [](const HardwareDevice& d, bool) { return Text(d.uniqueID); }},
    DeviceProperty{kAudioDevicePropertyDeviceName,
                   [](const HardwareDevice& d, bool) { return Text(d.name); }},
    DeviceProperty{kAudioDevicePropertyManufacturer,
                   [](const HardwareDevice& d, bool) { return Text(d.manufacturer); }},
    DeviceProperty{kAudioDevicePropertyTransportType,
                   [](const HardwareDevice& d, bool) { return Word(d.transportType); }},
    DeviceProperty{kAudioDevicePropertyStreamConfiguration,
                   [](const HardwareDevice& d, bool isInput) {
                       return StreamConfiguration(isInput ? d.inputChannels : d.outputChannels);
                   }},
};

// Finds the device and the property; the status says which of the two is missing.
int32_t FindDeviceProperty(int32_t deviceID, uint32_t propertyID, HardwareDevice* device,
                           const DeviceProperty** property) {
    // The device is checked before the property, so a call with both unknown reports the bad
    // device. *property is set only on success.
    if (!FindHardwareDevice(deviceID, device))
        return status::kAudioHardwareBadDevice;
    for (const DeviceProperty& candidate : kDeviceProperties) {
        if (candidate.id == propertyID) {
            *property = &candidate;
            return status::kNoErr;
        }
    }
    return status::kAudioHardwareUnknownProperty;
}

// Either output pointer may be null when the caller wants only the other answer, or just the
// status.
int32_t ReportInfo(uint32_t size, uint32_t* outSize, bool* outWritable) {
    if (outSize != nullptr)
        *outSize = size;
    if (outWritable != nullptr)
        *outWritable = false;
    return status::kNoErr;
}

} // namespace

int32_t AudioHardwareGetPropertyInfo(uint32_t propertyID, uint32_t* outSize, bool* outWritable) {
    const HardwareProperty* property = FindHardwareProperty(propertyID);
    if (property == nullptr)
        return status::kAudioHardwareUnknownProperty;
    // The refresh must come before the size is taken, or the size would describe the old list.
    // AudioHardwareGetProperty does not refresh, so reading the list does not itself start a scan
    // that could outdate the size just given.
    if (property->refreshFirst)
        RefreshHardwareDevices();
    // For a translation the size is that of the request struct, not of the 4-byte ID it yields.
    const uint32_t size =
        property->value ? uint32_t(property->value().size()) : sizeof(AudioValueTranslation);
    return ReportInfo(size, outSize, outWritable);
}

int32_t AudioHardwareGetProperty(uint32_t propertyID, uint32_t* ioSize, void* data) {
    const HardwareProperty* property = FindHardwareProperty(propertyID);
    if (property == nullptr)
        return status::kAudioHardwareUnknownProperty;
    return property->value ? CopyOut(property->value(), ioSize, data)
                           : Translate(property->translator, ioSize, data);
}

int32_t AudioHardwareSetProperty(uint32_t propertyID, uint32_t, const void*) {
    return FindHardwareProperty(propertyID) ? status::kAudioHardwareIllegalOperation
                                            : status::kAudioHardwareUnknownProperty;
}

int32_t AudioDeviceGetPropertyInfo(int32_t device, uint32_t, bool isInput, uint32_t propertyID,
                                   uint32_t* outSize, bool* outWritable) {
    HardwareDevice found;
    const DeviceProperty* property = nullptr;
    const int32_t err = FindDeviceProperty(device, propertyID, &found, &property);
    // The value is built in full just to measure it, as text lengths differ from device to device.
    return err != status::kNoErr
               ? err
               : ReportInfo(uint32_t(property->value(found, isInput).size()), outSize, outWritable);
}

int32_t AudioDeviceGetProperty(int32_t device, uint32_t, bool isInput, uint32_t propertyID, uint32_t* ioSize,
                               void* data) {
    HardwareDevice found;
    const DeviceProperty* property = nullptr;
    const int32_t err = FindDeviceProperty(device, propertyID, &found, &property);
    return err != status::kNoErr ? err : CopyOut(property->value(found, isInput), ioSize, data);
}

// The device and property are still looked up, so a bad device or an unknown code gets its own
// status before the refusal to write.
int32_t AudioDeviceSetProperty(int32_t device, uint32_t, bool, uint32_t propertyID, uint32_t, const void*) {
    HardwareDevice found;
    const DeviceProperty* property = nullptr;
    const int32_t err = FindDeviceProperty(device, propertyID, &found, &property);
    return err != status::kNoErr ? err : status::kAudioHardwareIllegalOperation;
}

int32_t AudioDeviceStart(int32_t device) {
    HardwareDevice found;
    return FindHardwareDevice(device, &found) ? status::kNoErr : status::kAudioHardwareBadDevice;
}

int32_t AudioDeviceStop(int32_t device) {
    // Stopping needs the same check as starting, and no running state is kept, so a stop without a
    // start succeeds too.
    return AudioDeviceStart(device);
}

} // namespace platform::audio
