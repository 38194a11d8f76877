/*
 * Turns readings of the mount table into reports of volumes that came and went. Start connects the
 * two descriptors to socket notifiers and takes the first reading into known_; TableChanged
 * compares each later reading with it, and DevicesRemoved matches removed devices against it.
 */
#include "library/ipod/VolumeNotices.h"

#include <QSocketNotifier>
#include <algorithm>

namespace {

bool Contains(const std::vector<MountedVolume>& volumes, const MountedVolume& volume) {
    return std::find(volumes.begin(), volumes.end(), volume) != volumes.end();
}

} // namespace

// Takes what follows the last slash; a source without one is returned whole.
std::string DeviceName(const MountedVolume& volume) {
    const size_t slash = volume.source.rfind('/');
    return slash == std::string::npos ? volume.source : volume.source.substr(slash + 1);
}

VolumeNotices::VolumeNotices(std::unique_ptr<MountTable> table, std::unique_ptr<BlockDevices> devices)
    : table_(std::move(table)), devices_(std::move(devices)) {}

VolumeNotices::~VolumeNotices() = default;

std::vector<MountedVolume> VolumeNotices::Start(Report mounted, Report unmounted) {
    mounted_ = std::move(mounted);
    unmounted_ = std::move(unmounted);
    // A negative descriptor means no notifier, and one that exists from an earlier Start is kept.
    if (const int descriptor = table_->ChangeDescriptor(); descriptor >= 0 && !tableNotifier_) {
        tableNotifier_ = std::make_unique<QSocketNotifier>(
            descriptor, table_->ChangeIsPriority() ? QSocketNotifier::Exception : QSocketNotifier::Read);
        QObject::connect(tableNotifier_.get(), &QSocketNotifier::activated, [this] {
            table_->ChangeSeen();
            TableChanged();
        });
    }
    if (const int descriptor = devices_->RemovalDescriptor(); descriptor >= 0 && !removalNotifier_) {
        removalNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(removalNotifier_.get(), &QSocketNotifier::activated, [this] { DevicesRemoved(); });
    }
    // The baseline for the next TableChanged: volumes in it are returned to the caller and not
    // reported as mounted.
    known_ = table_->Volumes();
    return known_;
}

void VolumeNotices::Stop() {
    tableNotifier_.reset();
    removalNotifier_.reset();
    mounted_ = nullptr;
    unmounted_ = nullptr;
}

void VolumeNotices::TableChanged() {
    std::vector<MountedVolume> now = table_->Volumes();
    std::vector<MountedVolume> gone;
    std::vector<MountedVolume> added;
    for (const MountedVolume& volume : known_) {
        if (!Contains(now, volume))
            gone.push_back(volume);
    }
    for (const MountedVolume& volume : now) {
        if (!Contains(known_, volume))
            added.push_back(volume);
    }
    // Stored before the reports go out, so a TableChanged that runs inside one compares with this
    // reading and repeats nothing. With A and B known and B and C read, A is reported gone first,
    // then C as mounted.
    known_ = std::move(now);
    // Copies: a report may stop the notices.
    const Report unmounted = unmounted_;
    const Report mounted = mounted_;
    if (!gone.empty() && unmounted)
        unmounted(gone);
    if (!added.empty() && mounted)
        mounted(added);
}

void VolumeNotices::DevicesRemoved() {
    const std::vector<std::string> removed = devices_->TakeRemovedDevices();
    std::vector<MountedVolume> gone;
    for (const MountedVolume& volume : known_) {
        if (std::find(removed.begin(), removed.end(), DeviceName(volume)) != removed.end())
            gone.push_back(volume);
    }
    // known_ keeps these volumes, so TableChanged reports them gone once more when they leave the
    // table.
    if (!gone.empty() && unmounted_) {
        const Report unmounted = unmounted_;
        unmounted(gone);
    }
}
