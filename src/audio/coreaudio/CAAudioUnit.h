#pragma once
// The property interface of an opened audio unit. Statuses are those of the unit calls:
// negative is a failure, 0 or positive counts as success.
#include "audio/coreaudio/CAAudioStreamBasicDescription.h"
#include "audio/coreaudio/CAComponent.h"

#include <QByteArray>
#include <optional>

class CAAudioUnit : public CAComponent {
public:
    using CAComponent::CAComponent;

    // Reads the property into `data`, which becomes a new block of `size` bytes unless it
    // already is one; on success `size` becomes the bytes the unit wrote. kParamErr for a
    // negative size.
    int32_t GetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, int& size, QByteArray& data);
    // On success sets `size` and `writable`; returns the status.
    int32_t GetPropertyInfo(uint32_t propertyID, uint32_t scope, uint32_t element, int& size, bool& writable);
    // The property's size in bytes, or the negative status.
    int32_t GetPropertySize(uint32_t propertyID, uint32_t scope, uint32_t element);
    bool GetPropertyWriteable(uint32_t propertyID, uint32_t scope, uint32_t element);

    bool SetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, uint32_t value);
    bool SetProperty(uint32_t propertyID, uint32_t scope, uint32_t element, const QByteArray& data);

    bool SetBusCount(uint32_t scope, int count);
    bool SetInputBusCount(int count);
    bool SetOutputBusCount(int count);
    bool InitialiseUnit();

    // The stream format at that scope and element; none when it cannot be read.
    std::optional<CAAudioStreamBasicDescription> GetAudioStreamBasicDescription(uint32_t scope,
                                                                                uint32_t element);
    bool SetAudioStreamBasicDescription(uint32_t scope, uint32_t element,
                                        const CAAudioStreamBasicDescription& format);
};
