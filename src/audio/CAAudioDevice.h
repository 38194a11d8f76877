#pragma once
// One hardware audio device, by its device ID (above 0), with readers for the properties
// the program needs over a generic property layer. Statuses: 0 success, negative failure.
#include "audio/GenericAudioDevice.h"
#include "audio/coreaudio/CAHALOutputAudioUnit.h"

#include <QByteArray>
#include <memory>

class CAAudioDevice : public GenericAudioDevice {
public:
    explicit CAAudioDevice(int32_t id) : id_(id) {}

    int32_t ID() const { return id_; }
    int NumberOfInputChannelsForCoreAudio = 0;

    // The device's unique ID; empty when it cannot be read.
    QString UniqueID() const override;
    QString Name() const;
    QString Manufacturer() const;
    // The transport type's four-character code, or the failing status.
    int32_t TransportType() const;
    // The number of buffers on that side, or the failing status.
    int32_t NumberOfInputStreams() const;
    int32_t NumberOfOutputStreams() const;
    // The channels of all input buffers together, or the failing status.
    int32_t NumberOfInputChannels() const;

    // `channel` 0 is the device as a whole; `isInput` false is the output side. Size and
    // writable are set only on success.
    int32_t GetPropertyInfo(uint32_t channel, bool isInput, uint32_t propertyID, int& size,
                            bool& writable) const;
    int32_t GetPropertySize(uint32_t channel, bool isInput, uint32_t propertyID, int& size) const;
    int32_t GetPropertyWriteable(uint32_t channel, bool isInput, uint32_t propertyID, bool& writable) const;
    // `data` becomes a new block of `size` bytes, read from the device; on success `size`
    // becomes the bytes the device wrote. kParamErr for a negative size.
    int32_t GetProperty(uint32_t channel, bool isInput, uint32_t propertyID, int& size,
                        QByteArray& data) const;
    int32_t SetProperty(uint32_t channel, bool isInput, uint32_t propertyID, const QByteArray& data);
    int32_t SetProperty(uint32_t channel, bool isInput, uint32_t propertyID, uint32_t value);

    int32_t Start();
    int32_t Stop();

    // A hardware output unit pointed at this device; a unit that refuses the device is
    // handed back with no instance.
    std::unique_ptr<CAHALOutputAudioUnit> CreateNewHALOutputAudioUnit() const;

private:
    // The property read whole (size, then value), or the failing status.
    int32_t ReadProperty(bool isInput, uint32_t propertyID, QByteArray& data) const;
    QString ReadText(uint32_t propertyID) const;
    int32_t ReadWord(bool isInput, uint32_t propertyID, uint32_t* value) const;

    int32_t id_;
};
