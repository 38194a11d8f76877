#pragma once
// Stands in for the device search until the audio layer exists: the devices are a fixed
// list of unique IDs, by default the built-in null device every machine has.
#include "audio/OutputDevices.h"

#include <QStringList>

class OutputDevicesStandIn : public OutputDevices {
public:
    explicit OutputDevicesStandIn(QStringList uniqueIDs = {QStringLiteral("null")});

    bool FindAllOutputDevices() override;
    bool OutputDeviceExists(const QString& uniqueID) const override;
    // Every device is a stereo pair.
    int OutputChannelCount(const QString& uniqueID) const override;

private:
    QStringList available_;
    QStringList found_;
};
