#pragma once
// HID controllers over the fake HID backend: the DJ test controller (and whatever devices a
// test adds) behind the HID layer for the test's length, HID controllers made in a registry
// of the test's own, and the main event queue dispatched until the device's reader has
// delivered.
#include "ControllerFixture.h"

#include "controllers/hid/DJControllerHID.h"
#include "hid/FakeHidBackend.h"
#include "platform/hid/HidDescriptors.h"

#include <gtest/gtest.h>

#include <functional>

namespace controllertest {

// Cookies of the DJ test controller's elements, in its descriptor's order.
constexpr int32_t kButton1Cookie = 2;
constexpr int32_t kFader1Cookie = 18;
constexpr int32_t kJog1Cookie = 20;
constexpr int32_t kFirstLedCookie = 22; // 32 LEDs, report 2
constexpr int32_t kDisplayCookie = 54;  // 64 bytes, report 3
constexpr int32_t kDJElementCount = 55;

// Report 1 of the DJ test controller: buttons 1-16 as bits, two 12-bit faders, two jogs.
std::vector<uint8_t> DJInputReport(uint16_t buttons, int fader1 = 0, int8_t jog1 = 0);

// A ReceiveEvent script that appends "cookie=value " for each handle of the list it is given
// and "0|" at its 0 to the property "seen"; "!" before a handle whose block is not 28 bytes.
std::vector<std::string> RecordingReceiveEvent();

class HIDControllerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A HID controller for the IDs, named like its identity, registered (HIDControllers,
    // Controllers, AllControllers).
    std::shared_ptr<DJControllerHID> MakeHID(const std::string& code, int32_t vendor = hidtest::kDJVendor,
                                             int32_t product = hidtest::kDJProduct,
                                             bool debugMessages = true);
    // Dispatches the main event queue until `done` holds (false after 20 s): the device's
    // reader is a thread of its own.
    static bool DispatchUntil(const std::function<bool()>& done);
    static std::string Seen(DJController& controller);

    std::shared_ptr<platform::hid::FakeHidBackend> backend_;
    std::unique_ptr<DJControllerRegistry> registry_ = std::make_unique<DJControllerRegistry>();
};

} // namespace controllertest
