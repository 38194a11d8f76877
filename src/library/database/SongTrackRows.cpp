#include "library/database/SongTrackRows.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"

namespace {

QString ColumnName(TrackLongColumn column) {
    switch (column) {
    case TrackLongColumn::BPM:
        return QStringLiteral("BPM");
    case TrackLongColumn::StartPoint:
        return QStringLiteral("StartPoint");
    case TrackLongColumn::AutoGain:
        return QStringLiteral("AutoGain");
    }
    return QString();
}

// The first record of a select, or null when it found none.
std::unique_ptr<VCursor> FirstRecord(iDatabase& database, const QString& sql, const SqlValues& values) {
    auto cursor = database.SQLSelect(ModV4CC::NSStr(sql), 2, 1, 1, values);
    if (cursor->IsNil() || cursor->RecordCount() <= 0)
        return nullptr;
    return cursor;
}

} // namespace

bool SongTrackRows::IsOpen() const {
    const KernelLockHolder lock;
    return database_->IsOpen();
}

std::optional<TrackRow> SongTrackRows::ReadTrack(uint32_t uniqueID) const {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return std::nullopt;
    const auto cursor = FirstRecord(*database_, QStringLiteral("SELECT * FROM Tracks WHERE UniqueID = ?"),
                                    {int64_t(uniqueID)});
    if (!cursor)
        return std::nullopt;
    const auto text = [&](const char* name) {
        return cursor->GetVarCharField(QLatin1String(name))->ValueAsString();
    };
    const auto number = [&](const char* name) {
        return cursor->GetLongField(QLatin1String(name))->ValueAsInteger();
    };
    TrackRow row;
    row.album = text("Album");
    row.artist = text("Artist");
    row.autoGain = number("AutoGain");
    row.bpm = number("BPM");
    row.durationMilliseconds = number("Duration");
    row.genre = text("Genre");
    row.hasVideo = cursor->GetBooleanField(QStringLiteral("HasVideo"))->ValueAsBoolean();
    row.kind = text("Kind");
    row.location = text("Location");
    row.persistentID = text("PersistentID");
    row.startPointMilliseconds = number("StartPoint");
    row.title = text("Title");
    row.trackCount = uint16_t(number("TrackCount"));
    row.trackNumber = uint16_t(number("TrackNumber"));
    row.year = uint16_t(number("Year"));
    return row;
}

uint32_t SongTrackRows::FindUniqueID(const QString& persistentID) const {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return 0;
    const auto cursor = FirstRecord(
        *database_, QStringLiteral("SELECT UniqueID FROM Tracks WHERE PersistentID = ? COLLATE BINARY"),
        {persistentID});
    // The engine passes the unsigned 32 bits as a signed Integer.
    return cursor ? uint32_t(cursor->GetULongField(QStringLiteral("UniqueID"))->ValueAsInteger()) : 0;
}

bool SongTrackRows::RowExists(uint32_t uniqueID) const {
    const KernelLockHolder lock;
    return database_->IsOpen() &&
           FirstRecord(*database_, QStringLiteral("SELECT UniqueID FROM Tracks WHERE UniqueID = ?"),
                       {int64_t(uniqueID)}) != nullptr;
}

bool SongTrackRows::WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return false;
    const QString sql = QStringLiteral("UPDATE Tracks SET %1 = ? WHERE UniqueID = ?").arg(ColumnName(column));
    return database_->SQLExecute(ModV4CC::NSStr(sql), {int64_t(value), int64_t(uniqueID)}) > 0;
}
