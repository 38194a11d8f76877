#pragma once
// The output devices found at start-up, as the output preferences need them.
#include <QString>

class OutputDeviceList {
public:
    virtual ~OutputDeviceList() = default;

    // The unique ID a stored device setting means now: the same text unless an earlier
    // version stored the device under another form of its ID.
    virtual QString CurrentUniqueID(const QString& storedID) const = 0;
    // Whether a found device has exactly this unique ID.
    virtual bool OutputDeviceExists(const QString& uniqueID) const = 0;
    // The number of output channels of that device; 0 when no device has the ID.
    virtual int OutputChannelCount(const QString& uniqueID) const = 0;
};
