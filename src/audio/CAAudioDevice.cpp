/*
 * Reads and writes one device's properties through the platform's audio calls. The named readers
 * go through ReadProperty(), which asks for the size, fetches that many bytes and trims them to
 * what arrived; ReadText() and ReadWord() then decode the block. Failing statuses are passed up
 * unchanged, except that texts become empty.
 */
#include "audio/CAAudioDevice.h"

#include "audio/NativeBytes.h"
#include "platform/audio/HardwareProperties.h"
#include "platform/audio/Status.h"

namespace pa = platform::audio;

int32_t CAAudioDevice::GetPropertyInfo(uint32_t channel, bool isInput, uint32_t propertyID, int& size,
                                       bool& writable) const {
    uint32_t reportedSize = 0;
    bool reportedWritable = false;
    const int32_t status =
        pa::AudioDeviceGetPropertyInfo(id_, channel, isInput, propertyID, &reportedSize, &reportedWritable);
    // The results go through locals, so a failed call leaves the caller's size and writable flag
    // as they were.
    if (status >= 0) {
        size = int(reportedSize);
        writable = reportedWritable;
    }
    return status;
}

int32_t CAAudioDevice::GetPropertySize(uint32_t channel, bool isInput, uint32_t propertyID, int& size) const {
    bool writable = false;
    return GetPropertyInfo(channel, isInput, propertyID, size, writable);
}

int32_t CAAudioDevice::GetPropertyWriteable(uint32_t channel, bool isInput, uint32_t propertyID,
                                            bool& writable) const {
    int size = 0;
    return GetPropertyInfo(channel, isInput, propertyID, size, writable);
}

int32_t CAAudioDevice::GetProperty(uint32_t channel, bool isInput, uint32_t propertyID, int& size,
                                   QByteArray& data) const {
    // A negative size would turn into a huge unsigned count below.
    if (size < 0)
        return platform::status::kParamErr;
    data = QByteArray(size, '\0');
    // Goes in as the room available and comes back as the bytes written. The block itself keeps
    // its full length, so callers must go by `size`.
    uint32_t written = uint32_t(size);
    const int32_t status =
        pa::AudioDeviceGetProperty(id_, channel, isInput, propertyID, &written, data.data());
    if (status >= 0)
        size = int(written);
    return status;
}

int32_t CAAudioDevice::SetProperty(uint32_t channel, bool isInput, uint32_t propertyID,
                                   const QByteArray& data) {
    return pa::AudioDeviceSetProperty(id_, channel, isInput, propertyID, uint32_t(data.size()),
                                      data.constData());
}

int32_t CAAudioDevice::SetProperty(uint32_t channel, bool isInput, uint32_t propertyID, uint32_t value) {
    // Picks the byte-array overload, which takes the length from the data: four bytes for this
    // value.
    return SetProperty(channel, isInput, propertyID, NativeBytes::Of(value));
}

int32_t CAAudioDevice::Start() {
    return pa::AudioDeviceStart(id_);
}

int32_t CAAudioDevice::Stop() {
    return pa::AudioDeviceStop(id_);
}

int32_t CAAudioDevice::ReadProperty(bool isInput, uint32_t propertyID, QByteArray& data) const {
    int size = 0;
    // Channel 0, so these readers see the device as a whole, not a single channel.
    int32_t status = GetPropertySize(0, isInput, propertyID, size);
    if (status < 0)
        return status;
    status = GetProperty(0, isInput, propertyID, size, data);
    if (status < 0)
        return status;
    // Drops the zero filling after the value: if 64 bytes were announced and 12 written, 12
    // remain. Readers can then trust the block's length.
    data.truncate(size);
    return platform::status::kNoErr;
}

// A zero-terminated UTF-8 text; the terminator, or the end of what was read, ends it.
QString CAAudioDevice::ReadText(uint32_t propertyID) const {
    QByteArray data;
    // A failed read and a text that is really empty look the same to the caller.
    if (ReadProperty(false, propertyID, data) < 0)
        return QString();
    // For the bytes "USB", zero, and leftovers, the index is 3 and the result is "USB". Without a
    // zero the index is -1 and the whole block is taken.
    const qsizetype end = data.indexOf('\0');
    return QString::fromUtf8(end < 0 ? data : data.left(end));
}

int32_t CAAudioDevice::ReadWord(bool isInput, uint32_t propertyID, uint32_t* value) const {
    QByteArray data;
    const int32_t status = ReadProperty(isInput, propertyID, data);
    if (status < 0)
        return status;
    // The device may succeed and still deliver too little for a whole word; that counts as a
    // parameter error, not as a value of 0.
    return NativeBytes::Read(data, 0, value) ? platform::status::kNoErr : platform::status::kParamErr;
}

QString CAAudioDevice::UniqueID() const {
    return ReadText(pa::kAudioDevicePropertyDeviceUID);
}

QString CAAudioDevice::Name() const {
    return ReadText(pa::kAudioDevicePropertyDeviceName);
}

QString CAAudioDevice::Manufacturer() const {
    return ReadText(pa::kAudioDevicePropertyManufacturer);
}

int32_t CAAudioDevice::TransportType() const {
    uint32_t type = 0;
    const int32_t status = ReadWord(false, pa::kAudioDevicePropertyTransportType, &type);
    // Codes and failures share one signed result. A code of four ASCII characters has its top bit
    // clear (a leading 'u' gives 0x75......), so it stays positive and cannot be mistaken for a
    // negative status.
    return status < 0 ? status : int32_t(type);
}

int32_t CAAudioDevice::NumberOfInputStreams() const {
    uint32_t buffers = 0;
    // The stream configuration begins with its buffer count, so reading the first word is enough;
    // the input side is chosen by the first argument.
    const int32_t status = ReadWord(true, pa::kAudioDevicePropertyStreamConfiguration, &buffers);
    return status < 0 ? status : int32_t(buffers);
}

int32_t CAAudioDevice::NumberOfOutputStreams() const {
    uint32_t buffers = 0;
    const int32_t status = ReadWord(false, pa::kAudioDevicePropertyStreamConfiguration, &buffers);
    return status < 0 ? status : int32_t(buffers);
}

// Walks only the buffers whose records lie inside what was read, whatever the count says.
int32_t CAAudioDevice::NumberOfInputChannels() const {
    QByteArray data;
    const int32_t status = ReadProperty(true, pa::kAudioDevicePropertyStreamConfiguration, data);
    if (status < 0)
        return status;
    // Whole records only: a header followed by two records and part of a third gives 2.
    const qsizetype records =
        (data.size() - qsizetype(pa::kStreamConfigurationHeaderBytes)) / pa::kStreamConfigurationBufferBytes;
    int32_t channels = 0;
    for (qsizetype k = 0; k < records; ++k) {
        // Each record starts with its channel count, so buffers of 2 and 6 channels add up to 8.
        channels += int32_t(NativeBytes::ReadOr0<uint32_t>(
            data, pa::kStreamConfigurationHeaderBytes + pa::kStreamConfigurationBufferBytes * k));
    }
    return channels;
}

// The result is never null, but it may hold a closed or uninitialised unit, so callers need to
// check Initialised() before using it.
std::unique_ptr<CAHALOutputAudioUnit> CAAudioDevice::CreateNewHALOutputAudioUnit() const {
    auto unit = std::make_unique<CAHALOutputAudioUnit>();
    // A unit that refuses the device is closed at once, so its instance is not left open.
    if (unit->Initialised() && !unit->SetCurrentAudioDevice(id_))
        unit->Close();
    return unit;
}
