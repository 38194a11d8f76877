#pragma once
// The iPods mounted now: each one an iPod library source with its song database open, kept
// in arrival order. A volume mounted while the program runs is looked at 2 s later (a new
// mount settles first), once its device is set up (asked every 0.1 s, given up after 30 s);
// the waits are timers, so the program goes on meanwhile. An unmounted iPod leaves the list,
// the sources tree is rebuilt, then its database closes. Main thread only.
#include "volumes/MountTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class BlockDevices;
class Timer;
class VolumeNotices;
class iBaseLibrary;
class iPodFileReadLibrary;

class ModiPod {
public:
    // Milliseconds.
    static constexpr int kMountSettleMs = 2000;
    static constexpr int kBusyPollMs = 100;
    static constexpr int kBusyGiveUpMs = 30000;

    // Watches the system's mount table and device manager.
    ModiPod();
    // Watches these (the tests' fakes).
    ModiPod(std::unique_ptr<MountTable> table, std::unique_ptr<BlockDevices> devices);
    ~ModiPod();

    // Lists the iPods mounted now (database open, no import, no tree rebuild) and watches for
    // those mounted and unmounted later.
    void FindAllConnectediPods();
    // Imports every listed iPod.
    void UpdateAllConnectediPods(uint32_t whereFrom);
    // Closes every listed iPod's database and stops watching; the list stays.
    void CloseAllConnectediPods();
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const;

private:
    struct PendingCheck;

    void VolumesMounted(const std::vector<MountedVolume>& volumes);
    void VolumesUnmounted(const std::vector<MountedVolume>& volumes);
    void PendingCheckDue(PendingCheck& check);
    void EndPendingCheck(const PendingCheck& check);
    // Lists every iPod among `candidates` that is still mounted and not yet listed.
    void CheckForMountediPodVolumes(const std::vector<MountedVolume>& candidates, bool update,
                                    bool refreshTree);
    void AddiPodToMasterList(const std::shared_ptr<iPodFileReadLibrary>& iPod, bool update, bool refreshTree);
    // Takes off the list the iPods of the volumes in removals_, unless one of them is importing.
    void RemoveUnmountediPods();
    bool AnImportRuns() const;

    std::unique_ptr<MountTable> table_;
    std::unique_ptr<BlockDevices> devices_;
    std::unique_ptr<VolumeNotices> notices_;
    std::vector<std::shared_ptr<iPodFileReadLibrary>> connectediPods_;
    std::vector<std::unique_ptr<PendingCheck>> pendingChecks_;
    // Unmounted volumes whose iPods wait for an import to end before they leave the list.
    std::vector<MountedVolume> removals_;
    std::unique_ptr<Timer> removalRetry_;
    // Imports that this module runs now.
    int importing_ = 0;
    // Checks running now (an import of theirs may let notices through).
    int runningChecks_ = 0;
    bool closed_ = false;
};
