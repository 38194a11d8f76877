/*
 * Reads and writes properties of the audio system as a whole, as opposed to one device. The device
 * list is fetched by asking for its size and then its bytes, and each ID becomes a CAAudioDevice.
 * Translate() uses the same two calls differently: it sends a record in, and the answer comes back
 * through a pointer inside that record.
 */
#include "audio/CAAudioHardware.h"

#include "audio/NativeBytes.h"
#include "core/ModLogging.h"
#include "platform/audio/HardwareProperties.h"
#include "platform/audio/Status.h"

namespace pa = platform::audio;

int32_t CAAudioHardware::GetPropertyInfo(uint32_t propertyID, int& size, bool& writable) const {
    uint32_t reportedSize = 0;
    bool reportedWritable = false;
    const int32_t status = pa::AudioHardwareGetPropertyInfo(propertyID, &reportedSize, &reportedWritable);
    if (status >= 0) {
        size = int(reportedSize);
        writable = reportedWritable;
    }
    return status;
}

int32_t CAAudioHardware::GetPropertySize(uint32_t propertyID, int& size) const {
    bool writable = false;
    return GetPropertyInfo(propertyID, size, writable);
}

int32_t CAAudioHardware::GetPropertyWriteable(uint32_t propertyID, bool& writable) const {
    int size = 0;
    return GetPropertyInfo(propertyID, size, writable);
}

int32_t CAAudioHardware::GetProperty(uint32_t propertyID, int& size, QByteArray& data) const {
    if (size < 0)
        return platform::status::kParamErr;
    // A block that already has the right size is passed on with its contents, because Translate()
    // hands its input over this way. Replacing it every time would wipe the record before the
    // call.
    if (data.size() != size)
        data = QByteArray(size, '\0');
    uint32_t written = uint32_t(size);
    const int32_t status = pa::AudioHardwareGetProperty(propertyID, &written, data.data());
    if (status >= 0)
        size = int(written);
    return status;
}

int32_t CAAudioHardware::SetProperty(uint32_t propertyID, const QByteArray& data) {
    return pa::AudioHardwareSetProperty(propertyID, uint32_t(data.size()), data.constData());
}

int32_t CAAudioHardware::SetProperty(uint32_t propertyID, uint32_t value) {
    return SetProperty(propertyID, NativeBytes::Of(value));
}

int CAAudioHardware::GetNumberOfAttachedAudioDevices() const {
    int size = 0;
    if (GetPropertySize(pa::kAudioHardwarePropertyDevices, size) < 0)
        return 0;
    // The property is a plain array of four-byte IDs, so 12 bytes mean 3 devices. A failed query
    // also gives 0, the same as having no devices.
    return size / int(sizeof(int32_t));
}

std::vector<std::shared_ptr<CAAudioDevice>> CAAudioHardware::GetAllAttachedAudioDevices() const {
    ModLogging::LogInfoEvent(QStringLiteral("About to get all attached devices"));
    std::vector<std::shared_ptr<CAAudioDevice>> devices;
    int size = 0;
    if (GetPropertySize(pa::kAudioHardwarePropertyDevices, size) < 0)
        return devices;
    QByteArray data;
    // Changes `size` to the bytes really written, which may be fewer than announced if a device
    // has gone since the first call.
    if (GetProperty(pa::kAudioHardwarePropertyDevices, size, data) < 0)
        return devices;
    // Bounded by the written size rather than the block's length, so zero filling never becomes a
    // device with ID 0. With 14 bytes the offsets 0, 4 and 8 are read, and the incomplete fourth
    // ID is left out.
    for (qsizetype offset = 0; offset + qsizetype(sizeof(int32_t)) <= size;
         offset += qsizetype(sizeof(int32_t)))
        devices.push_back(std::make_shared<CAAudioDevice>(NativeBytes::ReadOr0<int32_t>(data, offset)));
    ModLogging::LogInfoEvent(QStringLiteral("Got %1 attached devices").arg(devices.size()));
    return devices;
}

int32_t CAAudioHardware::Translate(uint32_t propertyID, const QString& input, int32_t* status) const {
    int size = 0;
    const int32_t infoStatus = GetPropertySize(propertyID, size);
    // Must stay alive until GetProperty() returns: the record below holds only a pointer into
    // these bytes.
    const QByteArray inputBytes = input.toUtf8();
    int32_t output = 0;
    pa::AudioValueTranslation translation;
    translation.inputData = inputBytes.constData();
    translation.inputDataSize = uint32_t(inputBytes.size());
    translation.outputData = &output;
    translation.outputDataSize = sizeof output;
    // The record travels as raw bytes, pointers included. It is kept intact only when the size
    // reported for the property equals the record's own.
    QByteArray record = NativeBytes::Of(translation);
    // If the size query failed, its status is reported and the property is not read at all.
    const int32_t readStatus = infoStatus < 0 ? infoStatus : GetProperty(propertyID, size, record);
    if (status != nullptr)
        *status = readStatus;
    // The answer was written into `output` through the record's pointer. It is 0 on failure, so a
    // caller that must tell a failure from a real 0 has to pass `status`.
    return readStatus < 0 ? 0 : output;
}

int32_t CAAudioHardware::GetPluginForBundleID(const QString& bundleID) const {
    int32_t status = 0;
    const int32_t plugin = Translate(pa::kAudioHardwarePropertyPlugInForBundleID, bundleID, &status);
    // The status goes only to the log; the caller sees just the ID, with 0 for a failed lookup.
    ModLogging::LogInfoEvent(
        QStringLiteral("kAudioHardwarePropertyPlugInForBundleID returned an ID of %1 with error of %2")
            .arg(plugin)
            .arg(status));
    return plugin;
}
