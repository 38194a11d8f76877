/*
 * Gives a database that holds tracks but no master playlist one playlist of every track. One query
 * gathers what decides the matter, then two inserts write the playlist row and its entries, tied
 * together by the number that query worked out.
 */
#include "library/itunes/WholeLibraryPlaylist.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"

namespace WholeLibraryPlaylist {

namespace {

constexpr int kMasterPlaylistType = 0;

} // namespace

void AddWhenMissing(iDatabase& database, const QString& name) {
    // Spans the query and both inserts, since the new number is only good while no other playlist
    // is added.
    const KernelLockHolder lock;
    const std::unique_ptr<VCursor> found =
        database.SQLSelect(ModV4CC::NSStr(QStringLiteral(
                               "SELECT (SELECT COUNT(*) FROM Playlists WHERE PlaylistTypeID = ?) AS Masters, "
                               "(SELECT COUNT(*) FROM Tracks) AS TrackCount, "
                               "(SELECT IFNULL(MAX(UniqueID), 0) + 1 FROM Playlists) AS NextID")),
                           2, 1, 1, {int64_t(kMasterPlaylistType)});
    // The three subqueries yield one row even over empty tables, so no row means the query gave no
    // answer, and nothing is written.
    if (!found || found->IsNil() || found->RecordCount() < 1)
        return;
    if (found->GetLongField(QStringLiteral("Masters"))->ValueAsInteger() > 0 ||
        found->GetLongField(QStringLiteral("TrackCount"))->ValueAsInteger() == 0)
        return;
    // With no playlists at all, MAX is null and IFNULL makes this 0 + 1 = 1.
    const int64_t uniqueID = found->GetLongField(QStringLiteral("NextID"))->ValueAsInteger();
    database.SQLExecute(ModV4CC::NSStr(QStringLiteral(
                            "INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID, PersistentID, "
                            "ParentPersistentID) VALUES (?, ?, ?, '', '')")),
                        {name, int64_t(kMasterPlaylistType), uniqueID});
    // Entries count from 1, as the reader numbers a playlist's entries.
    database.SQLExecute(
        ModV4CC::NSStr(QStringLiteral(
            "INSERT INTO PlaylistTracks (PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex) "
            "SELECT ?, UniqueID, ROW_NUMBER() OVER (ORDER BY rowid) FROM Tracks")),
        {uniqueID});
}

} // namespace WholeLibraryPlaylist
