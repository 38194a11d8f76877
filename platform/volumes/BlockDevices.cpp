/*
 * Answers questions about block devices through libudev and reports removals from its netlink
 * monitor. A description starts from a device number, climbs the chain of parent devices and
 * copies what it finds into plain strings; the disk node found there is what an inquiry is later
 * opened on. The context and the monitor are made once in the constructor, and either may be
 * missing: descriptions then come back empty, or removals go unreported.
 */
#include "volumes/BlockDevices.h"

#include "volumes/ScsiInquiry.h"

#include <cstring>
#include <libudev.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr const char* kAppleVendor = "05ac";

// The interfaces of a USB device belong to the "usb" subsystem too, so the device type is compared
// as well; the vendor id is an attribute of the device itself.
bool IsAppleUsbDevice(udev_device* device) {
    const char* subsystem = udev_device_get_subsystem(device);
    const char* type = udev_device_get_devtype(device);
    const char* vendor = udev_device_get_sysattr_value(device, "idVendor");
    return subsystem != nullptr && std::strcmp(subsystem, "usb") == 0 && type != nullptr &&
           std::strcmp(type, "usb_device") == 0 && vendor != nullptr && strcasecmp(vendor, kAppleVendor) == 0;
}

// The device manager's daemon runs: only then does "not initialised yet" mean "being set up"
// rather than "never will be".
bool DeviceManagerRuns() {
    struct stat status {};
    return ::stat("/run/udev/control", &status) == 0;
}

} // namespace

UdevBlockDevices::UdevBlockDevices() : udev_(udev_new()) {
    if (udev_ == nullptr)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // A monitor that cannot be filtered or enabled is dropped altogether, so that
    // RemovalDescriptor() answers -1 instead of a descriptor that never reports anything.
    if (monitor_ != nullptr &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

UdevBlockDevices::~UdevBlockDevices() {
    if (monitor_ != nullptr)
        udev_monitor_unref(monitor_);
    if (udev_ != nullptr)
        udev_unref(udev_);
}

BlockDeviceFacts UdevBlockDevices::Describe(uint32_t major, uint32_t minor) {
    BlockDeviceFacts facts;
    // Major number 0 belongs to file systems without a block device, such as tmpfs; the default
    // facts, with no name and ready set, are returned for them.
    if (udev_ == nullptr || major == 0)
        return facts;
    udev_device* device = udev_device_new_from_devnum(udev_, 'b', makedev(major, minor));
    if (device == nullptr)
        return facts;
    if (const char* name = udev_device_get_sysname(device))
        facts.name = name;
    facts.ready = udev_device_get_is_initialized(device) > 0 || !DeviceManagerRuns();
    // The parents belong to the device and go with it.
    udev_device* disk = nullptr;
    // Starts at the device itself, since a whole disk may be mounted without partitions. For sdb1
    // the climb meets the partition, then the disk sdb, then the USB devices above it; if one of
    // those has the vendor id, appleDisk becomes "/dev/sdb".
    for (udev_device* above = device; above != nullptr; above = udev_device_get_parent(above)) {
        const char* subsystem = udev_device_get_subsystem(above);
        const char* type = udev_device_get_devtype(above);
        if (disk == nullptr && subsystem != nullptr && std::strcmp(subsystem, "block") == 0 &&
            type != nullptr && std::strcmp(type, "disk") == 0)
            disk = above;
        if (IsAppleUsbDevice(above)) {
            if (disk != nullptr && udev_device_get_devnode(disk) != nullptr)
                facts.appleDisk = udev_device_get_devnode(disk);
            break;
        }
    }
    // The name and node strings belong to the device, so they had to be copied into the facts
    // before this release.
    udev_device_unref(device);
    return facts;
}

std::shared_ptr<ScsiInquiry> UdevBlockDevices::Inquiry(const BlockDeviceFacts& facts) {
    if (facts.appleDisk.empty())
        return nullptr;
    return std::make_shared<SgIoScsiInquiry>(facts.appleDisk);
}

int UdevBlockDevices::RemovalDescriptor() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::vector<std::string> UdevBlockDevices::TakeRemovedDevices() {
    std::vector<std::string> removed;
    if (monitor_ == nullptr)
        return removed;
    // The monitor's socket does not block: it answers null once it is drained.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* name = udev_device_get_sysname(device);
        // Other actions, such as "add" and "change", are received and discarded too, because
        // unread ones would keep the descriptor readable.
        if (action != nullptr && name != nullptr && std::strcmp(action, "remove") == 0)
            removed.emplace_back(name);
        udev_device_unref(device);
    }
    return removed;
}
