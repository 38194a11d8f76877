/*
 * Keeps a list of connected iPods in step with the mounted volumes. VolumeNotices reports volumes
 * that appear or go; new ones wait in pendingChecks_ until a timer runs PendingCheckDue, which
 * leads through CheckForMountediPodVolumes to AddiPodToMasterList, where the database opens and an
 * import may follow. Gone volumes gather in removals_ until RemoveUnmountediPods finds no import
 * running. An import can let events through, so these methods may run nested in one another;
 * importing_, runningChecks_ and closed_ tell them when to wait or do nothing.
 * FindAllConnectediPods has to run first, as it creates notices_.
 */
#include "library/ipod/ModiPod.h"

#include "core/AppProgressWindow.h"
#include "core/ModLogging.h"
#include "core/SystemConsole.h"
#include "core/time/Timer.h"
#include "library/DeviceDatabaseName.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModDatabase.h"
#include "library/database/iDatabase.h"
#include "library/ipod/VolumeNotices.h"
#include "library/ipod/iPodFileReadLibrary.h"
#include "library/ipod/iPodVolumeTest.h"
#include "prefs/ModPrefs.h"
#include "roles/library/LibraryBrowser.h"
#include "subsystems/Subsystems.h"
#include "volumes/BlockDevices.h"

#include <QApplication>
#include <QFile>
#include <algorithm>

namespace {

QString Path(const std::string& bytes) {
    return QFile::decodeName(bytes.c_str());
}

// Rebuilds the sources tree and selects `database`'s library, or the first source.
void ReloadSourcesTree(const std::shared_ptr<iDatabase>& database) {
    if (LibraryBrowser* browser = Subsystems::Current().libraryBrowser.get())
        browser->LoadAllPlaylists(PlaylistSelection{database, 0});
}

void CloseDatabase(iDatabase& database) {
    bool open = false;
    {
        // The lock is held for the question alone and is released before Close runs.
        const KernelLockHolder lock;
        open = database.IsOpen();
    }
    if (open)
        database.Close();
}

// An import (or start-up) is showing its progress; asked without opening the window.
bool ProgressWindowOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return qobject_cast<const AppProgressWindow*>(window) != nullptr && window->isVisible();
    });
}

// The open test comes first, so a closed database answers false without being asked about a
// transaction.
bool InTransaction(iDatabase& database) {
    const KernelLockHolder lock;
    return database.IsOpen() && database.IsInTransaction();
}

} // namespace

// Volumes announced together, waiting to be looked at.
struct ModiPod::PendingCheck {
    std::vector<MountedVolume> candidates;
    Timer timer;
    // Polls that found the first volume's device still being set up.
    int busyPolls = 0;
    bool finished = false;
};

ModiPod::ModiPod() = default;

ModiPod::ModiPod(std::unique_ptr<MountTable> table, std::unique_ptr<BlockDevices> devices)
    : table_(std::move(table)), devices_(std::move(devices)) {}

// Defined here, where PendingCheck, Timer and VolumeNotices are complete types; the unique_ptr
// members could not delete them from the header's forward declarations.
ModiPod::~ModiPod() = default;

void ModiPod::FindAllConnectediPods() {
    // A second call, or one after CloseAllConnectediPods, changes nothing: the first has already
    // moved table_ and devices_ into notices_.
    if (notices_ || closed_)
        return;
    if (!table_)
        table_ = std::make_unique<ProcMountTable>();
    if (!devices_)
        devices_ = std::make_unique<UdevBlockDevices>();
    // Assigned before the check below, which asks notices_ for the current volumes and their
    // devices.
    notices_ = std::make_unique<VolumeNotices>(std::move(table_), std::move(devices_));
    const std::vector<MountedVolume> mounted =
        notices_->Start([this](const std::vector<MountedVolume>& volumes) { VolumesMounted(volumes); },
                        [this](const std::vector<MountedVolume>& volumes) { VolumesUnmounted(volumes); });
    // Mounted before the program started: listed now, imported only if start-up says so.
    CheckForMountediPodVolumes(mounted, false, false);
}

void ModiPod::VolumesMounted(const std::vector<MountedVolume>& volumes) {
    // A check that is running (its import let this notice through) is still in use.
    if (runningChecks_ == 0)
        std::erase_if(pendingChecks_,
                      [](const std::unique_ptr<PendingCheck>& check) { return check->finished; });
    if (closed_ || !ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected)
        return;
    auto check = std::make_unique<PendingCheck>();
    check->candidates = volumes;
    // The timer's action keeps a reference to the check. It stays valid while pendingChecks_
    // grows, because the vector moves the unique_ptr and not the object it points to.
    PendingCheck& pending = *check;
    pending.timer.SetPeriod(kMountSettleMs);
    pending.timer.SetAction([this, &pending] { PendingCheckDue(pending); });
    pending.timer.SetMode(Timer::ModeSingle);
    pendingChecks_.push_back(std::move(check));
}

void ModiPod::PendingCheckDue(PendingCheck& check) {
    // An import is running below (its progress window or question let events through): an
    // import of this iPod would run inside it. Look again after it.
    if (importing_ > 0 || ProgressWindowOpen()) {
        // This wait does not count towards busyPolls, so a long import does not use up the time
        // the device is given to become ready.
        check.timer.SetPeriod(kBusyPollMs);
        check.timer.SetMode(Timer::ModeSingle);
        return;
    }
    // There is a first candidate, since VolumeNotices reports a list only when it has entries. Its
    // device stands for the whole group.
    const MountedVolume& first = check.candidates.front();
    if (!notices_->Devices().Describe(first.major, first.minor).ready) {
        // 30000 / 100 allows 300 polls that find the device unready, each followed by a 100 ms
        // wait; the 301st gives up.
        if (++check.busyPolls > kBusyGiveUpMs / kBusyPollMs) {
            SystemConsole::WriteLine(
                QStringLiteral("The device of \"%1\" was still not ready after %2 s: not "
                               "looked at for an iPod")
                    .arg(Path(first.mountPoint))
                    .arg(kBusyGiveUpMs / 1000));
            check.finished = true;
            return;
        }
        check.timer.SetPeriod(kBusyPollMs);
        check.timer.SetMode(Timer::ModeSingle);
        return;
    }
    // The check stays in the list (its timer is running this) until a later notice.
    check.finished = true;
    // While this is above zero, VolumesMounted erases no finished check, so the candidates being
    // walked below outlive a notice that arrives during their import.
    ++runningChecks_;
    CheckForMountediPodVolumes(check.candidates, ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected,
                               true);
    --runningChecks_;
}

void ModiPod::CheckForMountediPodVolumes(const std::vector<MountedVolume>& candidates, bool update,
                                         bool refreshTree) {
    const std::vector<MountedVolume> mounted = notices_->Volumes();
    for (const MountedVolume& volume : candidates) {
        // Gone again since it was announced, or no device to tell it by.
        if (volume.source.empty() || std::find(mounted.begin(), mounted.end(), volume) == mounted.end())
            continue;
        if (!VolumeIsAniPod(volume))
            continue;
        const QString device = Path(volume.source);
        // One entry per device: a volume announced again, or a second mount of a listed device, is
        // passed over.
        const bool listed = std::any_of(connectediPods_.begin(), connectediPods_.end(),
                                        [&device](const std::shared_ptr<iPodFileReadLibrary>& iPod) {
                                            return iPod->BSDVolumeName == device;
                                        });
        if (listed)
            continue;
        BlockDevices& devices = notices_->Devices();
        const BlockDeviceFacts facts = devices.Describe(volume.major, volume.minor);
        auto iPod = std::make_shared<iPodFileReadLibrary>(FolderItem(Path(volume.mountPoint)), device,
                                                          devices.Inquiry(facts));
        // The song database is named after the serial number, so an iPod without one is logged and
        // left out.
        if (iPod->iPodSerialNumber == iPodBaseLibrary::kUnknownSerialNumber) {
            ModLogging::LogInfoEvent(QStringLiteral("ModiPod: no serial number on ") +
                                     Path(volume.mountPoint));
            continue;
        }
        AddiPodToMasterList(iPod, update, refreshTree);
    }
}

void ModiPod::AddiPodToMasterList(const std::shared_ptr<iPodFileReadLibrary>& iPod, bool update,
                                  bool refreshTree) {
    std::shared_ptr<iDatabase> database;
    bool created = false;
    if (!ModDatabase::TryAndOpeniDatabase(DeviceDatabaseName(iPod->iPodSerialNumber), database, created))
        return;
    iPod->SetSongDatabase(database);
    // Listed before the import, so that a removal noticed meanwhile can find the iPod; importing_
    // makes that removal wait in removals_.
    connectediPods_.push_back(iPod);
    if (update) {
        ++importing_;
        iPod->UpdateFromFile(ImportCaller::iPodConnected, true);
        --importing_;
    }
    if (refreshTree)
        ReloadSourcesTree(database);
    // Volumes that went during the import are dealt with now rather than at the next retry.
    if (!removals_.empty())
        RemoveUnmountediPods();
}

void ModiPod::VolumesUnmounted(const std::vector<MountedVolume>& volumes) {
    removals_.insert(removals_.end(), volumes.begin(), volumes.end());
    RemoveUnmountediPods();
}

// importing_ covers the imports this class starts; an open transaction on a listed iPod's database
// counts as one too, whoever began it.
bool ModiPod::AnImportRuns() const {
    if (importing_ > 0)
        return true;
    return std::any_of(connectediPods_.begin(), connectediPods_.end(),
                       [](const std::shared_ptr<iPodFileReadLibrary>& iPod) {
                           return iPod->SongDatabase() && InTransaction(*iPod->SongDatabase());
                       });
}

void ModiPod::RemoveUnmountediPods() {
    if (AnImportRuns()) {
        // The import fails on its own once its volume has gone; the iPod leaves after it.
        if (!removalRetry_) {
            removalRetry_ = std::make_unique<Timer>();
            removalRetry_->SetPeriod(kBusyPollMs);
            removalRetry_->SetAction([this] { RemoveUnmountediPods(); });
        }
        // One shot per try: each run that still finds an import arms the timer again, which polls
        // every 100 ms. Further notices add to removals_ and share this timer.
        removalRetry_->SetMode(Timer::ModeSingle);
        return;
    }
    // Taken out of removals_ first, so a volume queued while the loop runs lands in the emptied
    // member and not in the vector being walked.
    const std::vector<MountedVolume> removals = std::move(removals_);
    removals_.clear();
    for (const MountedVolume& volume : removals) {
        const QString device = Path(volume.source);
        const QString mountPoint = FolderItem(Path(volume.mountPoint)).AbsolutePath();
        // Device and mount point must both match. A volume reported gone twice finds no entry the
        // second time and is passed over.
        const auto found = std::find_if(connectediPods_.begin(), connectediPods_.end(),
                                        [&](const std::shared_ptr<iPodFileReadLibrary>& iPod) {
                                            return iPod->BSDVolumeName == device &&
                                                   iPod->Volume.AbsolutePath() == mountPoint;
                                        });
        if (found == connectediPods_.end())
            continue;
        // A copy of the pointer keeps the iPod alive after the erase, since its database has still
        // to be closed.
        const std::shared_ptr<iPodFileReadLibrary> iPod = *found;
        connectediPods_.erase(found);
        // The tree lets go of the iPod's playlists before its database closes.
        ReloadSourcesTree(nullptr);
        if (iPod->SongDatabase())
            CloseDatabase(*iPod->SongDatabase());
    }
}

void ModiPod::UpdateAllConnectediPods(uint32_t whereFrom) {
    // A copy, because events let through by an import may change connectediPods_ during the loop.
    const std::vector<std::shared_ptr<iPodFileReadLibrary>> listed = connectediPods_;
    // Held above zero across the whole loop, so no iPod leaves the list between two imports.
    ++importing_;
    for (const std::shared_ptr<iPodFileReadLibrary>& iPod : listed) {
        if (iPod->SongDatabase())
            iPod->UpdateFromFile(static_cast<ImportCaller>(whereFrom), true);
    }
    --importing_;
    if (!removals_.empty())
        RemoveUnmountediPods();
}

void ModiPod::CloseAllConnectediPods() {
    // From here on VolumesMounted and FindAllConnectediPods return at once. Notices and timers are
    // stopped before the databases close, so no waiting check or removal starts afterwards.
    closed_ = true;
    if (notices_)
        notices_->Stop();
    for (const std::unique_ptr<PendingCheck>& check : pendingChecks_)
        check->timer.SetMode(Timer::ModeOff);
    if (removalRetry_)
        removalRetry_->SetMode(Timer::ModeOff);
    for (const std::shared_ptr<iPodFileReadLibrary>& iPod : connectediPods_) {
        if (iPod->SongDatabase())
            CloseDatabase(*iPod->SongDatabase());
    }
}

std::vector<std::shared_ptr<iBaseLibrary>> ModiPod::ConnectediPods() const {
    return {connectediPods_.begin(), connectediPods_.end()};
}
