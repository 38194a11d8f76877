/*
 * Lists the hidraw nodes of a Linux system and moves reports to and from an opened one. Enumerate
 * walks udev for the nodes, gathers ids, names and the report descriptor from their HID and USB
 * parents, and hands back a sorted list. Open turns one entry into a connection that owns two
 * descriptors, the node and an eventfd. A read waits on both at once, so another thread can end it
 * by signalling the eventfd, and that signal stays set until reads are resumed. System errors are
 * folded into the kHid status codes.
 */
#include "hid/HidrawBackend.h"

#include "hid/HidStatus.h"
#include "hid/HidTypes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::hid {

namespace {

// Takes errno as saved straight after the failing call, since a later call may overwrite it. A
// code not listed counts as a plain I/O error.
int32_t StatusOfErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return kHidErrPermission;
    case ENODEV:
    case ENOENT:
    case ENXIO:
    case ESHUTDOWN:
        return kHidErrDeviceGone;
    default:
        return kHidErrIO;
    }
}

// libudev gives null for a missing property or attribute, and building a std::string from null is
// undefined, so a missing value becomes an empty string.
std::string Text(const char* value) {
    return value ? std::string(value) : std::string();
}

// The numbers are the BUS_ constants of linux/input.h, which HID_ID carries as its first field.
const char* TransportOfBus(unsigned bus) {
    switch (bus) {
    case 0x03:
        return "USB";
    case 0x05:
        return "Bluetooth";
    case 0x06:
        return "Virtual";
    case 0x18:
        return "I2C";
    default:
        return "Unknown";
    }
}

// USB bus number in the top byte, then one nibble per port of the path ("1-2.4" gives
// 0x01240000), as far as eight bits per level allow.
int32_t LocationOf(udev_device* usbDevice) {
    if (!usbDevice)
        return 0;
    const std::string bus = Text(udev_device_get_sysattr_value(usbDevice, "busnum"));
    const std::string path = Text(udev_device_get_sysattr_value(usbDevice, "devpath"));
    uint32_t location = uint32_t(std::strtoul(bus.c_str(), nullptr, 10) & 0xFF) << 24;
    int shift = 20;
    // For devpath "2.4" the 2 goes in at shift 20 and the 4 at shift 16. After six digits the
    // shift is below 0, and further digits are dropped rather than shifted by a negative count.
    for (char c : path) {
        if (c == '.' || shift < 0)
            continue;
        if (c >= '0' && c <= '9') {
            location |= uint32_t(c - '0') << shift;
            shift -= 4;
        }
    }
    return int32_t(location);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char buffer[4096];
    // A short last read puts the stream in a failed state, which ends the loop, but gcount still
    // tells how many bytes it got. A file that cannot be opened gives an empty result.
    while (in && bytes.size() <= 65536) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    return bytes;
}

class HidrawConnection : public HidConnection {
public:
    HidrawConnection(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    ~HidrawConnection() override {
        close(fd_);
        close(wakeFd_);
    }

    int32_t ReadInput(std::vector<uint8_t>& report) override {
        report.resize(kMaxReportBytes + 1);
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return kHidErrIO;
            }
            // Tested before the node, so a cancel wins over a report already waiting. The eventfd
            // is not drained here: later reads end the same way until ResumeReads.
            if (fds[1].revents & POLLIN)
                return kHidErrNotQueued;
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                return kHidErrDeviceGone;
            if (!(fds[0].revents & POLLIN))
                continue;
            const ssize_t count = read(fd_, report.data(), report.size());
            if (count < 0) {
                // The node is open in non-blocking mode, so a read that finds nothing after all
                // gives EAGAIN and goes back to waiting in poll.
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                // hidraw answers a read from an unplugged device with EIO, which StatusOfErrno
                // would report as an ordinary I/O error.
                return errno == EIO ? kHidErrDeviceGone : StatusOfErrno(errno);
            }
            report.resize(size_t(count));
            return kHidSuccess;
        }
    }
    void CancelRead() override {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    }
    void ResumeReads() override {
        // One read sets the eventfd's counter back to 0 however many cancels were added to it.
        // With no cancel pending it returns at once, because the eventfd is non-blocking.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    int32_t WriteOutput(std::span<const uint8_t> report) override {
        for (;;) {
            const ssize_t count = write(fd_, report.data(), report.size());
            if (count >= 0)
                return size_t(count) == report.size() ? kHidSuccess : kHidErrIO;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                // A device slow to take output: wait up to a second for room.
                pollfd out = {fd_, POLLOUT, 0};
                if (poll(&out, 1, 1000) > 0)
                    continue;
                return kHidErrIO;
            }
            return StatusOfErrno(errno);
        }
    }
    int32_t GetFeature(std::vector<uint8_t>& report) override {
        if (report.empty() || report.size() > kMaxReportBytes + 1)
            return kHidErrBadArgument;
        // The buffer serves both ways: its first byte names the report ID to fetch, and the kernel
        // writes the report over it. The caller's size is the most that can come back.
        const int count = ioctl(fd_, HIDIOCGFEATURE(report.size()), report.data());
        if (count < 0)
            return StatusOfErrno(errno);
        report.resize(std::min(report.size(), size_t(count)));
        return kHidSuccess;
    }
    int32_t SetFeature(std::span<const uint8_t> report) override {
        if (report.empty() || report.size() > kMaxReportBytes + 1)
            return kHidErrBadArgument;
        if (ioctl(fd_, HIDIOCSFEATURE(report.size()), report.data()) < 0)
            return StatusOfErrno(errno);
        return kHidSuccess;
    }

private:
    int fd_;
    int wakeFd_; // an eventfd that CancelRead signals to end a waiting read
};

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

} // namespace

int32_t HidrawBackend::Enumerate(std::vector<HidDeviceInfo>& devices) {
    devices.clear();
    // Declared before the enumeration and the devices, so that it is released after them.
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return kHidErrIO;
    std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return kHidErrIO;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        std::unique_ptr<udev_device, UdevDeleter> raw(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!raw || !udev_device_get_devnode(raw.get()))
            continue;
        // Parents belong to their child: no unref of their own.
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(raw.get(), "hid", nullptr);
        if (!hid)
            continue;
        unsigned bus = 0, vendor = 0, product = 0;
        // "0003:00001234:0000ABCD" gives bus 3, vendor 0x1234 and product 0xABCD. A node whose
        // HID_ID does not hold three numbers is left out of the list.
        if (std::sscanf(Text(udev_device_get_property_value(hid, "HID_ID")).c_str(), "%x:%x:%x", &bus,
                        &vendor, &product) != 3)
            continue;
        HidDeviceInfo info;
        info.path = udev_device_get_devnode(raw.get());
        info.transport = TransportOfBus(bus);
        info.vendorID = int32_t(vendor);
        info.productID = int32_t(product);
        info.product = Text(udev_device_get_property_value(hid, "HID_NAME"));
        info.serial = Text(udev_device_get_property_value(hid, "HID_UNIQ"));
        // Devices on other buses have no such parent and keep the HID parent's name. For USB the
        // device's own product string, if present, replaces it.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(raw.get(), "usb", "usb_device");
        if (usb) {
            info.version = int32_t(
                std::strtoul(Text(udev_device_get_sysattr_value(usb, "bcdDevice")).c_str(), nullptr, 16));
            info.manufacturer = Text(udev_device_get_sysattr_value(usb, "manufacturer"));
            if (const char* name = udev_device_get_sysattr_value(usb, "product"))
                info.product = name;
            info.locationID = LocationOf(usb);
        }
        info.reportDescriptor = ReadFile(std::string(udev_device_get_syspath(hid)) + "/report_descriptor");
        devices.push_back(std::move(info));
    }
    // Shorter paths first puts /dev/hidraw9 before /dev/hidraw10, which plain text order would
    // turn round.
    std::sort(devices.begin(), devices.end(), [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
        return a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
    });
    return kHidSuccess;
}

int32_t HidrawBackend::Open(const HidDeviceInfo& device, std::unique_ptr<HidConnection>& connection) {
    const int fd = open(device.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return StatusOfErrno(errno);
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // No connection owns the node yet, so it has to be closed here.
    if (wakeFd < 0) {
        close(fd);
        return kHidErrNoResources;
    }
    connection = std::make_unique<HidrawConnection>(fd, wakeFd);
    return kHidSuccess;
}

} // namespace platform::hid
