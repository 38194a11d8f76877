#pragma once
// The audio output devices, as start-up finds them.
#include "roles/audio/OutputDeviceList.h"

class OutputDevices : public OutputDeviceList {
public:
    // Finds the usable output devices and sets the default master and cue devices
    // (ModOutputs). When none is found it tells the user "No Mac OS X devices were
    // found" and returns false.
    virtual bool FindAllOutputDevices() = 0;
};
