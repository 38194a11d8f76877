#pragma once
// A song database's Tracks table as the deck's track records use it. Every value is bound;
// persistent IDs compare byte for byte (the table's text collation would take "0a1b" for
// "0A1B"). An engine failure passes to the caller with the kernel lock given back.
#include "library/TrackRows.h"
#include "library/database/iDatabase.h"

#include <memory>

class SongTrackRows : public TrackRows {
public:
    explicit SongTrackRows(std::shared_ptr<iDatabase> database) : database_(std::move(database)) {}

    const std::shared_ptr<iDatabase>& Database() const { return database_; }

    // A savepoint: every look-up of the span reads the one snapshot it took, which spares each
    // its own start and end of a read (two file locks each). Null when the database is closed.
    std::unique_ptr<LookUpSpan> BeginLookUps() override;
    bool IsOpen() const override;
    std::optional<TrackRow> ReadTrack(uint32_t uniqueID) const override;
    uint32_t FindUniqueID(const QString& persistentID) const override;
    // One select for the UniqueID and the row (a drop resolves many persistent IDs).
    FoundTrack FindTrack(const QString& persistentID) const override;
    bool RowExists(uint32_t uniqueID) const override;
    bool WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) override;

private:
    std::shared_ptr<iDatabase> database_;
};
