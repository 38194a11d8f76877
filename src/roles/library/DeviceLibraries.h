#pragma once
// The libraries of connected iPods and iPhones.
#include <cstdint>
#include <memory>
#include <vector>

class iBaseLibrary;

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
    // The sources of the connected devices, in the order they were found.
    virtual std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const = 0;
    virtual std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPhones() const = 0;
};
