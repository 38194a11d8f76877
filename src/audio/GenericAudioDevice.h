#pragma once
// An output device as the rest of the program sees it: its unique ID, the name the device
// menus show and the number of output channels movies can play to.
#include <QString>

class GenericAudioDevice {
public:
    virtual ~GenericAudioDevice() = default;

    // Empty here; the hardware device answers its own.
    virtual QString UniqueID() const { return QString(); }

    QString LocalisedName;                      // empty until the device search sets it
    int NumberOfOutputChannelsForQuickTime = 0; // 0 until the device search sets it
};
