#pragma once
// The output devices of the hardware, as start-up finds them and the preferences model
// asks for them (the device list of ModOutputs). Unique IDs compare exactly, letter case
// included, as the device lookup that plays them does.
#include "roles/audio/OutputDevices.h"

class FoundOutputDevices : public OutputDevices {
public:
    bool FindAllOutputDevices() override;
    QString CurrentUniqueID(const QString& storedID) const override;
    bool OutputDeviceExists(const QString& uniqueID) const override;
    int OutputChannelCount(const QString& uniqueID) const override;
};
