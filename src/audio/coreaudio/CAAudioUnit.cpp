/*
 * Wraps the platform's property calls on the instance that ID() names and builds typed operations,
 * such as bus counts and stream formats, on top of them. Property writes all end in the byte-array
 * SetProperty, which logs the status and reduces it to a bool. Reading a format takes two steps:
 * GetPropertySize asks for the length, then GetProperty fills a buffer of that length. No method
 * tests for an instance first, so an object that holds none passes ID 0 on and relies on the
 * returned status.
 */
#include "audio/coreaudio/CAAudioUnit.h"

#include "audio/NativeBytes.h"
#include "core/ModLogging.h"
#include "platform/audio/HalOutputUnit.h"
#include "platform/audio/HardwareStatus.h"
#include "platform/audio/Status.h"

namespace pa = platform::audio;

int32_t CAAudioUnit::GetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, int& size,
                                 QByteArray& data) {
    if (size < 0)
        return platform::status::kParamErr;
    // A buffer that already has the right length is reused with its contents; any other is
    // replaced by a zero-filled one.
    if (data.size() != size)
        data = QByteArray(size, '\0');
    // Goes in as the room available and comes back as the bytes written. The buffer is not trimmed
    // to it: if 40 of 64 bytes are written, size becomes 40 while data stays 64 long, and the
    // caller has to cut it.
    uint32_t written = uint32_t(size);
    const int32_t status = pa::AudioUnitGetProperty(ID(), propertyID, scope, element, data.data(), &written);
    if (status >= 0)
        size = int(written);
    return status;
}

int32_t CAAudioUnit::GetPropertyInfo(uint32_t propertyID, uint32_t scope, uint32_t element, int& size,
                                     bool& writable) {
    // Locals take the answers, so a failed call leaves the caller's size and writable as they
    // were.
    uint32_t reportedSize = 0;
    bool reportedWritable = false;
    const int32_t status =
        pa::AudioUnitGetPropertyInfo(ID(), propertyID, scope, element, &reportedSize, &reportedWritable);
    if (status >= 0) {
        size = int(reportedSize);
        writable = reportedWritable;
    }
    return status;
}

int32_t CAAudioUnit::GetPropertySize(uint32_t propertyID, uint32_t scope, uint32_t element) {
    int size = 0;
    bool writable = false;
    const int32_t status = GetPropertyInfo(propertyID, scope, element, size, writable);
    // Size and status share one return value: 0 means an empty property, not an error, and only a
    // negative number is a failure.
    return status < 0 ? status : size;
}

bool CAAudioUnit::GetPropertyWriteable(uint32_t propertyID, uint32_t scope, uint32_t element) {
    int size = 0;
    bool writable = false;
    // A failed query counts as not writable.
    return GetPropertyInfo(propertyID, scope, element, size, writable) >= 0 && writable;
}

bool CAAudioUnit::SetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, uint32_t value) {
    return SetProperty(propertyID, scope, element, NativeBytes::Of(value));
}

bool CAAudioUnit::SetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, const QByteArray& data) {
    const int32_t status =
        pa::AudioUnitSetProperty(ID(), propertyID, scope, element, data.constData(), uint32_t(data.size()));
    // The cast to unsigned logs a negative status as its 32-bit pattern: -50 appears as FFFFFFCE.
    ModLogging::LogInfoEvent(QStringLiteral("AudioUnitSetProperty for propertyID %1 returned %2")
                                 .arg(propertyID)
                                 .arg(QString::number(uint32_t(status), 16).toUpper()));
    return status >= 0;
}

bool CAAudioUnit::SetBusCount(uint32_t scope, int count) {
    return SetProperty(pa::kAudioUnitPropertyElementCount, scope, 0, uint32_t(count));
}

bool CAAudioUnit::SetInputBusCount(int count) {
    return SetBusCount(pa::kAudioUnitScopeInput, count);
}

bool CAAudioUnit::SetOutputBusCount(int count) {
    return SetBusCount(pa::kAudioUnitScopeOutput, count);
}

// The platform's unit call is linked in directly, so the only failure left is an object
// without an instance.
bool CAAudioUnit::InitialiseUnit() {
    return pa::AudioUnitInitialize(ID()) != platform::status::kBadComponentInstance;
}

std::optional<CAAudioStreamBasicDescription> CAAudioUnit::GetAudioStreamBasicDescription(uint32_t scope,
                                                                                         uint32_t element) {
    const QString where =
        QStringLiteral("For GetAudioStreamBasicDescription(%1,%2), ").arg(scope).arg(element);
    int size = GetPropertySize(pa::kAudioUnitPropertyStreamFormat, scope, element);
    ModLogging::LogInfoEvent(where + QStringLiteral("AudioUnit.GetPropertySize returned %1").arg(size));
    // A negative number is a failed status and 0 an empty property; both must end here, before the
    // number is used as a buffer length.
    if (size <= 0)
        return std::nullopt;
    QByteArray block(size, '\0');
    const int32_t status = GetProperty(pa::kAudioUnitPropertyStreamFormat, scope, element, size, block);
    ModLogging::LogInfoEvent(where + QStringLiteral("AudioUnit.GetProperty returned %1").arg(status));
    if (status < 0)
        return std::nullopt;
    // A record of any other length than a stream format's holds no format.
    CAAudioStreamBasicDescription format(block.left(size));
    // Only the bytes written were passed on: 40 of them make a format, while 36 or 44 leave the
    // object without data.
    if (!format.HasData())
        return std::nullopt;
    return format;
}

// A format without data raises NilObjectException while its bytes are being made, before the unit
// is called.
bool CAAudioUnit::SetAudioStreamBasicDescription(uint32_t scope, uint32_t element,
                                                 const CAAudioStreamBasicDescription& format) {
    return SetProperty(pa::kAudioUnitPropertyStreamFormat, scope, element,
                       format.AudioStreamBasicDescription());
}
