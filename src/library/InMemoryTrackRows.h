#pragma once
// Track rows kept in memory: the deck's song rows before the SQLite database stands behind
// them, and wherever a test wants rows of its own. Locks as the SQLite rows do.
#include "library/TrackRows.h"

#include <map>

class InMemoryTrackRows : public TrackRows {
public:
    // Adds the row, or replaces the one with that UniqueID.
    void Put(uint32_t uniqueID, const TrackRow& row);
    void Remove(uint32_t uniqueID);
    // Opens or closes the database; it starts open.
    void SetOpen(bool open);

    bool IsOpen() const override;
    std::optional<TrackRow> ReadTrack(uint32_t uniqueID) const override;
    uint32_t FindUniqueID(const QString& persistentID) const override;
    bool RowExists(uint32_t uniqueID) const override;
    bool WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) override;

private:
    std::map<uint32_t, TrackRow> rows_;
    bool open_ = true;
};
