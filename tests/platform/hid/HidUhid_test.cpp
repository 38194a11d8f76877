// The real kernel path: a virtual device made through /dev/uhid with the DJ controller's
// descriptor is found through hidraw, its input report arrives as element events, and an
// output report committed by a transaction reaches it. Skipped where /dev/uhid cannot be
// opened (it needs the uhid module and, usually, root).
#include "HidDescriptors.h"
#include "UhidDevice.h"

#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"
#include "hid/HidrawBackend.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform::hid;
using hidtest::FindUhidDevice;
using hidtest::UhidDevice;

namespace {

std::vector<HidEventRecord> received; // main thread only

void CollectEvents(int64_t, int32_t, int64_t, int64_t sender) {
    HidEventBytes bytes;
    while (HIDGetEvent(int32_t(sender), bytes))
        received.push_back(DecodeHidEventRecord(bytes));
}

int32_t ElementByCookie(int32_t device, int32_t cookie) {
    for (int32_t e = HIDGetFirstDeviceElement(device, kElementMaskAll); e != 0;
         e = HIDGetNextDeviceElement(e, kElementMaskAll)) {
        HidElementRecord record;
        HIDGetElementRecord(e, record);
        if (record.cookie == cookie)
            return e;
    }
    return 0;
}

// Whatever HID devices this machine has (often none): the list is built from sysfs without
// opening any node; a device whose descriptor is refused is left out.
TEST(HidUhid, RealDevicesAreListedWithoutOpeningThem) {
    HIDUseBackend(std::make_shared<HidrawBackend>());
    ASSERT_EQ(HIDBuildDeviceList(0, 0), 1);
    EXPECT_TRUE(HIDHaveDeviceList());
    for (int32_t device = HIDGetFirstDevice(); device != 0; device = HIDGetNextDevice(device)) {
        HidDeviceRecord record;
        ASSERT_EQ(HIDGetDeviceRecord(device, record), kHidSuccess);
        EXPECT_FALSE(record.transport.empty());
    }
    HIDUseBackend(nullptr);
}

TEST(HidUhid, VirtualDeviceThroughHidraw) {
    UhidDevice uhid;
    if (!uhid.Opened())
        GTEST_SKIP() << "/dev/uhid cannot be opened here";
    ASSERT_TRUE(uhid.Create(hidtest::kDJController));
    HIDUseBackend(std::make_shared<HidrawBackend>());
    const int32_t device = FindUhidDevice();
    ASSERT_NE(device, 0) << "the virtual device has no hidraw node";
    HidDeviceRecord record;
    ASSERT_EQ(HIDGetDeviceRecord(device, record), kHidSuccess);
    EXPECT_EQ(record.totalElements, 55) << "the descriptor read from sysfs";

    received.clear();
    ASSERT_EQ(HIDQueueDevice(device), kHidSuccess);
    ASSERT_EQ(HIDSetQueueCallback(device, CollectEvents, device, device), kHidSuccess);
    ASSERT_TRUE(uhid.Input({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x00})); // button 1, jog 1 -2
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        platform::tasks::MainEventQueue().dispatchPending();
        std::this_thread::yield();
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].cookie, 2);
    EXPECT_EQ(received[0].value, 1);
    EXPECT_EQ(received[1].cookie, 20);
    EXPECT_EQ(received[1].value, -2);

    const int32_t led = ElementByCookie(device, 23);
    ASSERT_EQ(HIDTransactionAddElement(device, led), kHidSuccess);
    HidEventRecord value;
    value.value = 0x40;
    ASSERT_EQ(HIDTransactionSetElementValue(device, led, value), kHidSuccess);
    ASSERT_EQ(HIDTransactionCommit(device), kHidSuccess);
    std::vector<uint8_t> expected(33, 0);
    expected[0] = 2;
    expected[2] = 0x40;
    EXPECT_EQ(uhid.NextOutput(), expected);
    HIDUseBackend(nullptr);
}

} // namespace
