#pragma once
// Volumes as they are mounted and unmounted: the mount table is read again each time its
// descriptor reports a change (QSocketNotifier, on the main thread), and the volumes that
// appeared and vanished since the last reading are reported. A block device the device
// manager removes reports its volumes as vanished at once, before the mount table follows.
#include "volumes/BlockDevices.h"
#include "volumes/MountTable.h"

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class VolumeNotices {
public:
    using Report = std::function<void(const std::vector<MountedVolume>&)>;

    VolumeNotices(std::unique_ptr<MountTable> table, std::unique_ptr<BlockDevices> devices);
    ~VolumeNotices();

    // Starts watching and answers the volumes mounted now. `mounted` gets the volumes that
    // appear afterwards, `unmounted` those that go (a volume may be reported gone twice: when
    // its device is removed, then when it leaves the table).
    std::vector<MountedVolume> Start(Report mounted, Report unmounted);
    // Stops reporting.
    void Stop();
    // The mount table as it is now.
    std::vector<MountedVolume> Volumes() { return table_->Volumes(); }
    BlockDevices& Devices() { return *devices_; }

    // Reads the table and reports what changed since the last reading (what the change
    // descriptor's notice runs).
    void TableChanged();

private:
    void DevicesRemoved();

    std::unique_ptr<MountTable> table_;
    std::unique_ptr<BlockDevices> devices_;
    std::unique_ptr<QSocketNotifier> tableNotifier_;
    std::unique_ptr<QSocketNotifier> removalNotifier_;
    std::vector<MountedVolume> known_;
    Report mounted_;
    Report unmounted_;
};

// The kernel name of a mount's device node ("/dev/sdb1" → "sdb1").
std::string DeviceName(const MountedVolume& volume);
