#pragma once
// The record writer through which every library reader puts one playlist into the Playlists
// table and each of its entries into PlaylistTracks. The kind flags fold into one
// PlaylistTypeID, which orders the sources tree (master first, ordinary playlists last).
// The playlist's values wait in its table's record buffer until its own values are complete;
// each entry goes to the engine as it is appended. Engine failures pass on to the reader; a
// record the unique index refuses is skipped and counted; the entries of a refused playlist
// are written nowhere. An entry's index counts every entry appended, a skipped one too.
#include "library/sources/iBasePlaylist.h"

class iBaseLibrary;
class RecordBuffer;
class VPlaylistsTable;
class VPlaylistTracksTable;

// PlaylistTypeID values.
enum class PlaylistType : uint16_t {
    Master = 0,
    Music = 1,
    Movies = 2,
    TVShows = 3,
    Videos = 4,
    Podcasts = 5,
    Audiobooks = 6,
    PurchasedMusic = 7,
    PartyShuffle = 8,
    Folder = 9,
    Smart = 10,
    Ordinary = 11,
};

class iBaseFileReadPlaylist : public iBasePlaylist {
public:
    iBaseFileReadPlaylist(iBaseLibrary& library, VPlaylistsTable& playlists, VPlaylistTracksTable& entries);

    // A blank record of an ordinary playlist.
    void AboutToParseThisPlaylist() override;
    // Adds the playlist's record (skipped when refused), serves the decks, moves the bar.
    void FinishedParsingMainPlaylistData() override;
    // Writes the entry as the playlist's next: its index counts from 1.
    void AppendNewPlaylistTrack(iBasePlaylistTrack& entry) override;

    // Whether SetMaster was called, whatever its argument.
    bool GetMaster() override { return StoredIsMaster; }
    void SetMaster(bool master) override;
    void SetPlaylistID(int32_t id) override;
    void SetTitle(const QString& text) override;
    void SetPlaylistPersistentID(const QString& text) override;
    void SetParentPersistentID(const QString& text) override;
    // The last kind set wins, except that the smart flag only marks an ordinary playlist and
    // the folder flag marks a folder whatever its argument.
    void SetSmartPlaylist(bool smart) override;
    void SetFolder(bool) override;
    void SetPodcasts(bool flag) override { SetTypeWhen(flag, PlaylistType::Podcasts); }
    void SetPartyShuffle(bool flag) override { SetTypeWhen(flag, PlaylistType::PartyShuffle); }
    void SetPurchasedMusic(bool flag) override { SetTypeWhen(flag, PlaylistType::PurchasedMusic); }
    void SetVideos(bool flag) override { SetTypeWhen(flag, PlaylistType::Videos); }
    void SetTVShows(bool flag) override { SetTypeWhen(flag, PlaylistType::TVShows); }
    void SetMovies(bool flag) override { SetTypeWhen(flag, PlaylistType::Movies); }
    void SetMusic(bool flag) override { SetTypeWhen(flag, PlaylistType::Music); }
    void SetAudiobooks(bool flag) override { SetTypeWhen(flag, PlaylistType::Audiobooks); }

    // Adds the playlist's record; false when the unique index refused it.
    bool SavePlaylistToDB();
    // Adds one entry's record; false when the unique index refused it.
    bool SavePlaylistTrackToDB(const iBasePlaylistTrack& entry);

    int32_t StoredPlaylistID = 0;
    bool StoredIsMaster = false;
    // The entries appended so far: the index of the latest.
    int32_t TrackCount = 0;

private:
    void SetTypeWhen(bool flag, PlaylistType type);
    void SetType(PlaylistType type);

    iBaseLibrary& library_;
    RecordBuffer& playlist_;
    RecordBuffer& entry_;
    // The unique index refused this playlist's record.
    bool refused_ = false;
};
