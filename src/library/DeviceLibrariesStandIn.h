#pragma once
// Stands in for iPod and iPhone discovery until the device libraries exist: no device
// is ever connected.
#include "library/DeviceLibraries.h"

class DeviceLibrariesStandIn : public DeviceLibraries {
public:
    void FindAllConnectediPods() override {}
    void UpdateAllConnectediPods(uint32_t) override {}
    void CloseAllConnectediPods() override {}
    void InstalliPhoneConnectorThreadMessageProc() override {}
    void FindAllConnectediPhones() override {}
    void CloseAllConnectediPhones() override {}
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const override { return {}; }
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPhones() const override { return {}; }
};
