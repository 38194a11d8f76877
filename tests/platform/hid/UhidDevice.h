#pragma once
// A virtual HID device made through the kernel's /dev/uhid: it is found through hidraw like
// a real one, takes input reports from the test and hands the test the output reports the
// kernel sends it. Opening /dev/uhid needs the uhid module and, usually, root.
#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hidtest {

// A product ID of our own, so that a real device on the machine is never taken for it.
constexpr int32_t kUhidVendor = 0x1209;
constexpr int32_t kUhidProduct = 0x7A57;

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

// Builds the device list until it holds the virtual device (udev makes its node a moment
// after the device); its handle, or 0 after five seconds.
inline int32_t FindUhidDevice() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::hid::HIDBuildDeviceList(0, 0);
        for (int32_t device = platform::hid::HIDGetFirstDevice(); device != 0;
             device = platform::hid::HIDGetNextDevice(device)) {
            platform::hid::HidDeviceRecord record;
            if (platform::hid::HIDGetDeviceRecord(device, record) == platform::hid::kHidSuccess &&
                record.vendorID == kUhidVendor && record.productID == kUhidProduct)
                return device;
        }
        std::this_thread::yield(); // udev makes the node a moment after the device
    }
    return 0;
}

} // namespace hidtest
