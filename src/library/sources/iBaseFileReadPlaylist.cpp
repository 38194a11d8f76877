/*
 * Fills one playlist's record from the reader's setter calls, then writes it and its entries to
 * their tables. The order of calls matters: AboutToParseThisPlaylist blanks the record, the
 * setters fill it, FinishedParsingMainPlaylistData adds it, and only then can entries be appended,
 * because they depend on the stored ID and on whether the record was refused. Refusals are counted
 * in the library and do not stop the import.
 */
#include "library/sources/iBaseFileReadPlaylist.h"

#include "library/database/LibraryTables.h"
#include "library/database/RecordBuffer.h"
#include "library/sources/UniqueIndexRefusal.h"
#include "library/sources/iBaseLibrary.h"

namespace {
using PlaylistColumn = VPlaylistsTable::Column;
using EntryColumn = VPlaylistTracksTable::Column;
} // namespace

iBaseFileReadPlaylist::iBaseFileReadPlaylist(iBaseLibrary& library, VPlaylistsTable& playlists,
                                             VPlaylistTracksTable& entries)
    : library_(library), playlist_(playlists.Record()), entry_(entries.Record()) {}

void iBaseFileReadPlaylist::AboutToParseThisPlaylist() {
    StoredIsMaster = false;
    refused_ = false;
    playlist_.Clear();
    playlist_.SetNumber(PlaylistColumn::PlaylistTypeIDColumn, int32_t(PlaylistType::Ordinary));
}

void iBaseFileReadPlaylist::FinishedParsingMainPlaylistData() {
    refused_ = !SavePlaylistToDB();
    if (refused_)
        library_.CountRefusedRecord();
    // Called for a refused playlist as well, so progress does not depend on the outcome.
    library_.RecordWritten();
}

void iBaseFileReadPlaylist::AppendNewPlaylistTrack(iBasePlaylistTrack& entry) {
    // Counted before either refusal can occur, so a skipped entry leaves a gap: if the second of
    // three is refused, the stored indexes are 1 and 3.
    ++TrackCount;
    // Its ID names another playlist (or none): the entries would land in that one.
    if (refused_)
        return;
    if (!SavePlaylistTrackToDB(entry))
        library_.CountRefusedRecord();
}

void iBaseFileReadPlaylist::SetMaster(bool master) {
    StoredIsMaster = true;
    if (master)
        SetType(PlaylistType::Master);
}

void iBaseFileReadPlaylist::SetPlaylistID(int32_t id) {
    playlist_.SetNumber(PlaylistColumn::UniqueIDColumn, id);
    // Kept outside the record buffer because every entry written later has to name its playlist.
    StoredPlaylistID = id;
}

void iBaseFileReadPlaylist::SetTitle(const QString& text) {
    playlist_.SetText(PlaylistColumn::PlaylistNameColumn, text);
}

void iBaseFileReadPlaylist::SetPlaylistPersistentID(const QString& text) {
    playlist_.SetText(PlaylistColumn::PersistentIDColumn, text);
}

void iBaseFileReadPlaylist::SetParentPersistentID(const QString& text) {
    playlist_.SetText(PlaylistColumn::ParentPersistentIDColumn, text);
}

void iBaseFileReadPlaylist::SetSmartPlaylist(bool smart) {
    // The kind is read back from the record itself, so a playlist already marked as Podcasts stays
    // 5, while one still at 11 becomes 10.
    if (smart && playlist_.Number(PlaylistColumn::PlaylistTypeIDColumn) == int32_t(PlaylistType::Ordinary))
        SetType(PlaylistType::Smart);
}

void iBaseFileReadPlaylist::SetFolder(bool) {
    SetType(PlaylistType::Folder);
}

void iBaseFileReadPlaylist::SetTypeWhen(bool flag, PlaylistType type) {
    if (flag)
        SetType(type);
}

void iBaseFileReadPlaylist::SetType(PlaylistType type) {
    playlist_.SetNumber(PlaylistColumn::PlaylistTypeIDColumn, int32_t(type));
}

bool iBaseFileReadPlaylist::SavePlaylistToDB() {
    return AddRecordUnlessRefused(playlist_);
}

bool iBaseFileReadPlaylist::SavePlaylistTrackToDB(const iBasePlaylistTrack& entry) {
    // One buffer serves all entries, so it is blanked before each to keep out values of the
    // previous one.
    entry_.Clear();
    entry_.SetNumber(EntryColumn::PlaylistUniqueIDPtrColumn, StoredPlaylistID);
    entry_.SetNumber(EntryColumn::TrackUniqueIDPtrColumn, entry.TrackID);
    entry_.SetNumber(EntryColumn::PlaylistIndexColumn, TrackCount);
    return AddRecordUnlessRefused(entry_);
}
