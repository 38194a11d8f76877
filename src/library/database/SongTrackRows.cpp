#include "library/database/SongTrackRows.h"

#include "core/ModLogging.h"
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

// The columns a track record reads, in TrackRow's order: the table is wide, and reading them
// by position makes no string for a column's name.
const QString kRowColumns = QStringLiteral("Album, Artist, AutoGain, BPM, Duration, Genre, HasVideo, Kind, "
                                           "Location, PersistentID, StartPoint, Title, TrackCount, "
                                           "TrackNumber, Year");

// The row whose first column (kRowColumns') is at `position`, counted from 1.
TrackRow RowAt(VCursor& cursor, int32_t position) {
    const auto text = [&] { return cursor.GetVarCharField(position++)->ValueAsString(); };
    const auto number = [&] { return cursor.GetLongField(position++)->ValueAsInteger(); };
    TrackRow row;
    row.album = text();
    row.artist = text();
    row.autoGain = number();
    row.bpm = number();
    row.durationMilliseconds = number();
    row.genre = text();
    row.hasVideo = cursor.GetBooleanField(position++)->ValueAsBoolean();
    row.kind = text();
    row.location = text();
    row.persistentID = text();
    row.startPointMilliseconds = number();
    row.title = text();
    row.trackCount = uint16_t(number());
    row.trackNumber = uint16_t(number());
    row.year = uint16_t(number());
    return row;
}

// Begins a savepoint at once, released when it goes: inside a transaction of the database's
// (an import's) it is part of that one.
class Savepoint : public LookUpSpan {
public:
    explicit Savepoint(std::shared_ptr<iDatabase> database) : database_(std::move(database)) {
        database_->SQLExecute(ModV4CC::NSStr(QStringLiteral("SAVEPOINT quendal_look_ups")));
    }
    ~Savepoint() override {
        const KernelLockHolder lock;
        try {
            if (database_->IsOpen())
                database_->SQLExecute(ModV4CC::NSStr(QStringLiteral("RELEASE quendal_look_ups")));
        } catch (const std::exception& failure) {
            // Already gone with a rollback of the transaction it was part of.
            ModLogging::LogInfoEvent(QStringLiteral("A look-up savepoint not released: ") +
                                     ModV4CC::Describe(failure));
        }
    }

private:
    std::shared_ptr<iDatabase> database_;
};

} // namespace

std::unique_ptr<LookUpSpan> SongTrackRows::BeginLookUps() {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return nullptr;
    return std::make_unique<Savepoint>(database_);
}

bool SongTrackRows::IsOpen() const {
    const KernelLockHolder lock;
    return database_->IsOpen();
}

std::optional<TrackRow> SongTrackRows::ReadTrack(uint32_t uniqueID) const {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return std::nullopt;
    const auto cursor = FirstRecord(*database_,
                                    QStringLiteral("SELECT ") + kRowColumns +
                                        QStringLiteral(" FROM Tracks WHERE UniqueID = ?"),
                                    {int64_t(uniqueID)});
    if (!cursor)
        return std::nullopt;
    return RowAt(*cursor, 1);
}

FoundTrack SongTrackRows::FindTrack(const QString& persistentID) const {
    const KernelLockHolder lock;
    if (!database_->IsOpen())
        return {};
    // A dropped playlist looks up every entry: the text is made once.
    static const QString sql = QStringLiteral("SELECT UniqueID, ") + kRowColumns +
                               QStringLiteral(" FROM Tracks WHERE PersistentID = ? COLLATE BINARY");
    const auto cursor = FirstRecord(*database_, sql, {persistentID});
    if (!cursor)
        return {};
    // The engine passes the unsigned 32 bits as a signed Integer.
    return {uint32_t(cursor->GetULongField(1)->ValueAsInteger()), RowAt(*cursor, 2)};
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
    const bool written = database_->SQLExecute(ModV4CC::NSStr(sql), {int64_t(value), int64_t(uniqueID)}) > 0;
    // An analysed value reaches the file itself, not only the log.
    database_->WriteLogBack();
    return written;
}
