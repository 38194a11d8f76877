#pragma once
// What the device manager (udev) knows of a mounted volume's block device: its name, whether
// it is set up yet, and whether an Apple USB device is among its ancestors (an iPod's own
// disk, whose SCSI description names the iPod). Also the block devices that went away. The
// fake of the tests stands behind the same interface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScsiInquiry;

struct BlockDeviceFacts {
    // The device's kernel name ("sdb1"); empty when the device manager does not know it.
    std::string name;
    // False while the device manager is still setting the device up.
    bool ready = true;
    // The whole disk's device node ("/dev/sdb") when an Apple USB device (vendor 05ac) is among
    // the device's ancestors; empty otherwise (another device, or an iPod's disk behind a card
    // reader).
    std::string appleDisk;
};

class BlockDevices {
public:
    virtual ~BlockDevices() = default;
    // The block device of those numbers (a mount table's major:minor).
    virtual BlockDeviceFacts Describe(uint32_t major, uint32_t minor) = 0;
    // The SCSI inquiry of an Apple disk found by Describe; null when there is none.
    virtual std::shared_ptr<ScsiInquiry> Inquiry(const BlockDeviceFacts& facts) = 0;
    // A descriptor that becomes readable when block devices are removed; -1 when removals go
    // unreported.
    virtual int RemovalDescriptor() const = 0;
    // The kernel names of the block devices removed since the last call.
    virtual std::vector<std::string> TakeRemovedDevices() = 0;
};

// The system's device manager, through libudev. Removals arrive from udev's netlink monitor
// (none where no udev daemon runs, as in most containers).
class UdevBlockDevices : public BlockDevices {
public:
    UdevBlockDevices();
    ~UdevBlockDevices() override;
    UdevBlockDevices(const UdevBlockDevices&) = delete;
    UdevBlockDevices& operator=(const UdevBlockDevices&) = delete;

    BlockDeviceFacts Describe(uint32_t major, uint32_t minor) override;
    std::shared_ptr<ScsiInquiry> Inquiry(const BlockDeviceFacts& facts) override;
    int RemovalDescriptor() const override;
    std::vector<std::string> TakeRemovedDevices() override;

private:
    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
};
