#pragma once
// The libraries of connected iPods and iPhones.
#include <cstdint>

class DeviceLibraries {
public:
    virtual ~DeviceLibraries() = default;
    // Picks up the iPods mounted now and those mounted later.
    virtual void FindAllConnectediPods() = 0;
    // Imports every connected iPod that has a song database.
    virtual void UpdateAllConnectediPods(uint32_t whereFrom) = 0;
    virtual void CloseAllConnectediPods() = 0;
    // Installs the handler of the phone connector's messages; a refusal shows a fatal message.
    virtual void InstalliPhoneConnectorThreadMessageProc() = 0;
    virtual void FindAllConnectediPhones() = 0;
    virtual void CloseAllConnectediPhones() = 0;
};
