#pragma once
// The device libraries of the program: the iPods of ModiPod and the phones of ModiPhone.
#include "library/iphone/ModiPhone.h"
#include "library/ipod/ModiPod.h"
#include "roles/library/DeviceLibraries.h"

// Joins the two device libraries behind the one DeviceLibraries interface: each override forwards
// straight to the iPod member or to the phone member and adds no state, ordering or locking of its
// own. Both members are held by value, so they live exactly as long as this object, and the phones
// are destroyed before the iPods.
class ConnectedDevices : public DeviceLibraries {
public:
    void FindAllConnectediPods() override { iPods.FindAllConnectediPods(); }
    void UpdateAllConnectediPods(uint32_t whereFrom) override { iPods.UpdateAllConnectediPods(whereFrom); }
    void CloseAllConnectediPods() override { iPods.CloseAllConnectediPods(); }
    void InstalliPhoneConnectorThreadMessageProc() override {
        iPhones.InstalliPhoneConnectorThreadMessageProc();
    }
    void FindAllConnectediPhones() override { iPhones.FindAllConnectediPhones(); }
    void CloseAllConnectediPhones() override { iPhones.CloseAllConnectediPhones(); }
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const override {
        return iPods.ConnectediPods();
    }
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPhones() const override {
        return iPhones.ConnectediPhones();
    }

    ModiPod iPods;
    ModiPhone iPhones;
};
