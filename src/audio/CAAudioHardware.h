#pragma once
// The audio hardware as a whole: the list of attached devices, the translation of a unique
// ID or a bundle ID into an ID, the default output device. Statuses: 0 success, negative
// failure.
#include "audio/CAAudioDevice.h"

#include <QByteArray>
#include <memory>
#include <vector>

class CAAudioHardware {
public:
    int32_t GetPropertyInfo(uint32_t propertyID, int& size, bool& writable) const;
    int32_t GetPropertySize(uint32_t propertyID, int& size) const;
    int32_t GetPropertyWriteable(uint32_t propertyID, bool& writable) const;
    // Reads into `data`, kept when it already holds exactly `size` bytes (so a prepared
    // translation record is used in place), else replaced by a new block of `size` bytes.
    // On success `size` becomes the bytes written. kParamErr for a negative size.
    int32_t GetProperty(uint32_t propertyID, int& size, QByteArray& data) const;
    int32_t SetProperty(uint32_t propertyID, const QByteArray& data);
    int32_t SetProperty(uint32_t propertyID, uint32_t value);

    // 0 when the list cannot be read.
    int GetNumberOfAttachedAudioDevices() const;
    // In the hardware's order; empty when the list cannot be read.
    std::vector<std::shared_ptr<CAAudioDevice>> GetAllAttachedAudioDevices() const;
    // The audio plug-in of that bundle; 0 when none.
    int32_t GetPluginForBundleID(const QString& bundleID) const;

    // The ID the translation property gives for `input` (UTF-8); 0 when it gives none or
    // cannot be read.
    int32_t Translate(uint32_t propertyID, const QString& input, int32_t* status = nullptr) const;
};
