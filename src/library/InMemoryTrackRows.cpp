/*
 * Keeps track rows in a map ordered by UniqueID with an open flag beside it, and takes the
 * KernelLockHolder in every method so that both are seen in one consistent state. While the flag
 * is off, the lookups and WriteLong answer as if there were no rows; Put and Remove still change
 * the map, so its contents outlast closing and reopening.
 */
#include "library/InMemoryTrackRows.h"

#include "library/database/KernelLockHolder.h"

void InMemoryTrackRows::Put(uint32_t uniqueID, const TrackRow& row) {
    const KernelLockHolder lock;
    rows_[uniqueID] = row;
}

void InMemoryTrackRows::Remove(uint32_t uniqueID) {
    const KernelLockHolder lock;
    rows_.erase(uniqueID);
}

void InMemoryTrackRows::SetOpen(bool open) {
    const KernelLockHolder lock;
    open_ = open;
}

bool InMemoryTrackRows::IsOpen() const {
    const KernelLockHolder lock;
    return open_;
}

std::optional<TrackRow> InMemoryTrackRows::ReadTrack(uint32_t uniqueID) const {
    const KernelLockHolder lock;
    const auto row = rows_.find(uniqueID);
    if (!open_ || row == rows_.end())
        return std::nullopt;
    // Hands out a copy, which stays valid after the lock is released.
    return row->second;
}

uint32_t InMemoryTrackRows::FindUniqueID(const QString& persistentID) const {
    const KernelLockHolder lock;
    if (!open_)
        return 0;
    // The map runs in ascending UniqueID, so when two rows share a persistentID the lower UniqueID
    // is returned.
    for (const auto& [uniqueID, row] : rows_) {
        if (row.persistentID == persistentID)
            return uniqueID;
    }
    return 0;
}

bool InMemoryTrackRows::RowExists(uint32_t uniqueID) const {
    const KernelLockHolder lock;
    return open_ && rows_.contains(uniqueID);
}

bool InMemoryTrackRows::WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) {
    const KernelLockHolder lock;
    const auto row = rows_.find(uniqueID);
    if (!open_ || row == rows_.end())
        return false;
    switch (column) {
    case TrackLongColumn::BPM:
        row->second.bpm = value;
        break;
    case TrackLongColumn::StartPoint:
        row->second.startPointMilliseconds = value;
        break;
    case TrackLongColumn::AutoGain:
        row->second.autoGain = value;
        break;
    }
    return true;
}
