/*
 * Copies the rows of one table into plain structs inside a single lock scope, so callers can work
 * on them after the lock is gone.
 */
#include "library/tree/SourcesTreePlaylists.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/iDatabase.h"

std::vector<PlaylistRecord> ReadPlaylistRecords(iDatabase* database) {
    std::vector<PlaylistRecord> records;
    if (database == nullptr)
        return records;
    // Taken before IsOpen, so that the check and the reading fall under the same hold; released on
    // return.
    const KernelLockHolder lock;
    if (!database->IsOpen())
        return records;
    const std::unique_ptr<VCursor> cursor = database->SQLSelect(
        ModV4CC::NSStr(QStringLiteral("select * from Playlists order by PlaylistTypeID, PlaylistName")), 2, 1,
        1);
    if (cursor == nullptr || cursor->IsNil() || !cursor->FirstRecord())
        return records;
    // Fetched once: each field object gives the value of the cursor's current record.
    const auto name = cursor->GetVarCharField(QStringLiteral("PlaylistName"));
    const auto type = cursor->GetUShortField(QStringLiteral("PlaylistTypeID"));
    const auto uniqueID = cursor->GetULongField(QStringLiteral("UniqueID"));
    const auto persistentID = cursor->GetVarCharField(QStringLiteral("PersistentID"));
    const auto parentPersistentID = cursor->GetVarCharField(QStringLiteral("ParentPersistentID"));
    records.reserve(size_t(cursor->RecordCount()));
    // FirstRecord has already moved to a record, so the loop reads before it advances.
    do {
        records.push_back({name->ValueAsString(), type->ValueAsInteger(), uniqueID->ValueAsInteger(),
                           persistentID->ValueAsString(), parentPersistentID->ValueAsString()});
    } while (cursor->NextRecord());
    return records;
}
