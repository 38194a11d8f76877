// The real kernel path: a virtual device made through /dev/uhid with the DJ controller's
// descriptor is found through hidraw, its input report arrives as element events, and an
// output report committed by a transaction reaches it. Skipped where /dev/uhid cannot be
// opened (it needs the uhid module and, usually, root).
#include "HidDescriptors.h"

#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"
#include "hid/HidrawBackend.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace platform::hid;

namespace {

// A product ID of our own, so that a real device on the machine is never taken for it.
constexpr int32_t kUhidVendor = 0x1209;
constexpr int32_t kUhidProduct = 0x7A57;

std::vector<HidEventRecord> received; // main thread only

void Drain(int64_t, int32_t, int64_t, int64_t sender) {
    HidEventBytes bytes;
    while (HIDGetEvent(int32_t(sender), bytes))
        received.push_back(DecodeHidEventRecord(bytes));
}

class UhidDevice {
public:
    UhidDevice() : fd_(open("/dev/uhid", O_RDWR | O_CLOEXEC)) {}
    ~UhidDevice() {
        if (fd_ < 0)
            return;
        uhid_event event{};
        event.type = UHID_DESTROY;
        [[maybe_unused]] const ssize_t written = write(fd_, &event, sizeof event);
        close(fd_);
    }
    bool Opened() const { return fd_ >= 0; }

    bool Create(const std::vector<uint8_t>& descriptor) {
        uhid_event event{};
        event.type = UHID_CREATE2;
        std::strncpy(reinterpret_cast<char*>(event.u.create2.name), "Quendal uhid test",
                     sizeof event.u.create2.name - 1);
        event.u.create2.rd_size = uint16_t(descriptor.size());
        std::memcpy(event.u.create2.rd_data, descriptor.data(), descriptor.size());
        event.u.create2.bus = 0x03; // USB
        event.u.create2.vendor = kUhidVendor;
        event.u.create2.product = kUhidProduct;
        event.u.create2.version = 1;
        return write(fd_, &event, sizeof event) == ssize_t(sizeof event);
    }
    bool Input(const std::vector<uint8_t>& report) {
        uhid_event event{};
        event.type = UHID_INPUT2;
        event.u.input2.size = uint16_t(report.size());
        std::memcpy(event.u.input2.data, report.data(), report.size());
        return write(fd_, &event, sizeof event) == ssize_t(sizeof event);
    }
    // The next output report the kernel hands the device, or empty after five seconds.
    std::vector<uint8_t> NextOutput() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd in = {fd_, POLLIN, 0};
            if (poll(&in, 1, 100) <= 0)
                continue;
            uhid_event event{};
            if (read(fd_, &event, sizeof event) <= 0)
                break;
            if (event.type == UHID_OUTPUT)
                return {event.u.output.data, event.u.output.data + event.u.output.size};
        }
        return {};
    }

private:
    int fd_;
};

int32_t FindDevice() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        HIDBuildDeviceList(0, 0);
        for (int32_t device = HIDGetFirstDevice(); device != 0; device = HIDGetNextDevice(device)) {
            HidDeviceRecord record;
            if (HIDGetDeviceRecord(device, record) == kHidSuccess && record.vendorID == kUhidVendor &&
                record.productID == kUhidProduct)
                return device;
        }
        std::this_thread::yield(); // udev makes the node a moment after the device
    }
    return 0;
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
    const int32_t device = FindDevice();
    ASSERT_NE(device, 0) << "the virtual device has no hidraw node";
    HidDeviceRecord record;
    ASSERT_EQ(HIDGetDeviceRecord(device, record), kHidSuccess);
    EXPECT_EQ(record.totalElements, 55) << "the descriptor read from sysfs";

    received.clear();
    ASSERT_EQ(HIDQueueDevice(device), kHidSuccess);
    ASSERT_EQ(HIDSetQueueCallback(device, Drain, device, device), kHidSuccess);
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
