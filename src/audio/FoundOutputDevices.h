#pragma once
// The output devices of the last device search, as the preferences model asks for them.
// Unique IDs compare exactly, letter case included, as the device lookup that plays them
// does.
#include "core/OutputDeviceList.h"

class FoundOutputDevices : public OutputDeviceList {
public:
    bool OutputDeviceExists(const QString& uniqueID) const override;
    int OutputChannelCount(const QString& uniqueID) const override;
};
