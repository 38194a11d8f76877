#include "library/sources/iBaseFileReadPlaylist.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/LibraryTables.h"
#include "library/database/ModV4CC.h"
#include "library/sources/UniqueIndexRefusal.h"
#include "library/sources/iBaseLibrary.h"

void iBaseFileReadPlaylist::AboutToParseThisPlaylist() {
    StoredIsMaster = false;
    const KernelLockHolder lock;
    playlists_.SetBlank(1);
    playlists_.PlaylistTypeID().SetValue(int32_t(PlaylistType::Ordinary));
}

void iBaseFileReadPlaylist::FinishedParsingMainPlaylistData() {
    if (!SavePlaylistToDB())
        library_.CountRefusedRecord();
    library_.RecordWritten();
}

void iBaseFileReadPlaylist::AppendNewPlaylistTrack(iBasePlaylistTrack& entry) {
    ++TrackCount;
    if (!SavePlaylistTrackToDB(entry))
        library_.CountRefusedRecord();
}

void iBaseFileReadPlaylist::SetMaster(bool master) {
    StoredIsMaster = true;
    if (master)
        SetType(PlaylistType::Master);
}

void iBaseFileReadPlaylist::SetPlaylistID(int32_t id) {
    {
        const KernelLockHolder lock;
        playlists_.UniqueID().SetValue(id);
    }
    StoredPlaylistID = id;
}

void iBaseFileReadPlaylist::SetTitle(const QString& text) {
    const KernelLockHolder lock;
    playlists_.PlaylistName().SetValue(ModV4CC::NSStr(text));
}

void iBaseFileReadPlaylist::SetPlaylistPersistentID(const QString& text) {
    const KernelLockHolder lock;
    playlists_.PersistentID().SetValue(ModV4CC::NSStr(text));
}

void iBaseFileReadPlaylist::SetParentPersistentID(const QString& text) {
    const KernelLockHolder lock;
    playlists_.ParentPersistentID().SetValue(ModV4CC::NSStr(text));
}

void iBaseFileReadPlaylist::SetSmartPlaylist(bool smart) {
    if (!smart)
        return;
    const KernelLockHolder lock;
    if (playlists_.PlaylistTypeID().ValueAsInteger() == int32_t(PlaylistType::Ordinary))
        playlists_.PlaylistTypeID().SetValue(int32_t(PlaylistType::Smart));
}

void iBaseFileReadPlaylist::SetFolder(bool) {
    SetType(PlaylistType::Folder);
}

void iBaseFileReadPlaylist::SetTypeWhen(bool flag, PlaylistType type) {
    if (flag)
        SetType(type);
}

void iBaseFileReadPlaylist::SetType(PlaylistType type) {
    const KernelLockHolder lock;
    playlists_.PlaylistTypeID().SetValue(int32_t(type));
}

bool iBaseFileReadPlaylist::SavePlaylistToDB() {
    return AddRecordUnlessRefused(playlists_);
}

bool iBaseFileReadPlaylist::SavePlaylistTrackToDB(const iBasePlaylistTrack& entry) {
    {
        const KernelLockHolder lock;
        entries_.SetBlank(1);
        entries_.PlaylistUniqueIDPtr().SetValue(StoredPlaylistID);
        entries_.TrackUniqueIDPtr().SetValue(entry.TrackID);
        entries_.PlaylistIndex().SetValue(TrackCount);
    }
    return AddRecordUnlessRefused(entries_);
}
