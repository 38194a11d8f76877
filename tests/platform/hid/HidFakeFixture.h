#pragma once
// A device list built over the fake backend: the DJ controller and the boot keyboard (and,
// left out of the list, a device whose descriptor is refused).
#include "HidDescriptors.h"

#include "hid/FakeHidBackend.h"
#include "hid/HIDUtilities.h"

#include <gtest/gtest.h>

namespace hidtest {

class FakeHidList : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = std::make_shared<platform::hid::FakeHidBackend>();
        dj_ = backend_->AddDevice(DJControllerInfo());
        platform::hid::HidDeviceInfo broken = DJControllerInfo();
        broken.product = "Broken";
        broken.reportDescriptor = {0x05, 0x01, 0xA1, 0x01}; // a collection never closed
        backend_->AddDevice(broken);
        platform::hid::HidDeviceInfo keyboard;
        keyboard.transport = "USB";
        keyboard.vendorID = 0x046D;
        keyboard.productID = 0xC31C;
        keyboard.product = "Keyboard";
        keyboard.reportDescriptor = kBootKeyboard;
        keyboard_ = backend_->AddDevice(keyboard);
        platform::hid::HIDUseBackend(backend_);
        ASSERT_EQ(platform::hid::HIDBuildDeviceList(0, 0), 1);
        djDevice_ = platform::hid::HIDGetFirstDevice();
        keyboardDevice_ = platform::hid::HIDGetNextDevice(djDevice_);
    }
    void TearDown() override { platform::hid::HIDUseBackend(nullptr); }

    // The handle of the element with this cookie, walking every kind of element.
    static int32_t ElementByCookie(int32_t device, int32_t cookie) {
        for (int32_t e = platform::hid::HIDGetFirstDeviceElement(device, platform::hid::kElementMaskAll);
             e != 0; e = platform::hid::HIDGetNextDeviceElement(e, platform::hid::kElementMaskAll)) {
            platform::hid::HidElementRecord record;
            platform::hid::HIDGetElementRecord(e, record);
            if (record.cookie == cookie)
                return e;
        }
        return 0;
    }

    std::shared_ptr<platform::hid::FakeHidBackend> backend_;
    std::shared_ptr<platform::hid::FakeHidDevice> dj_;
    std::shared_ptr<platform::hid::FakeHidDevice> keyboard_;
    int32_t djDevice_ = 0;
    int32_t keyboardDevice_ = 0;
};

} // namespace hidtest
