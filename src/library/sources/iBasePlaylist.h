#pragma once
// One playlist as a library reader hands it over. Like the track record, a sink: the base
// class drops every value; the flags of a playlist's kind arrive as setters called with True
// when the source marks the playlist so.
#include "library/sources/iBasePlaylistTrack.h"

#include <QString>
#include <cstdint>

class iBasePlaylist {
public:
    virtual ~iBasePlaylist() = default;

    virtual void AboutToParseThisPlaylist() {}
    // The playlist's own values are complete; its entries follow.
    virtual void FinishedParsingMainPlaylistData() {}
    // Each entry arrives before its own finishing hook.
    virtual void AppendNewPlaylistTrack(iBasePlaylistTrack&) {}
    virtual void FinishedParsingThisPlaylist() {}

    virtual void SetMaster(bool) {}
    // The reader asks it to skip the master playlist's entries when told to.
    virtual bool GetMaster() { return false; }
    virtual void SetPlaylistID(int32_t) {}
    virtual void SetPodcasts(bool) {}
    virtual void SetTitle(const QString&) {}
    virtual void SetSmartPlaylist(bool) {}
    virtual void SetPlaylistPersistentID(const QString&) {}
    virtual void SetAllItems(bool) {}
    virtual void SetPartyShuffle(bool) {}
    virtual void SetPurchasedMusic(bool) {}
    virtual void SetVideos(bool) {}
    // The persistent ID of the folder that holds the playlist.
    virtual void SetParentPersistentID(const QString&) {}
    virtual void SetFolder(bool) {}
    virtual void SetTVShows(bool) {}
    virtual void SetMovies(bool) {}
    virtual void SetMusic(bool) {}
    virtual void SetAudiobooks(bool) {}
};
