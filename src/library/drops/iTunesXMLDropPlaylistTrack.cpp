/*
 * Passes a finished entry's track number to the drop library it refers to.
 */
#include "library/drops/iTunesXMLDropPlaylistTrack.h"

#include "library/drops/iTunesXMLDropLibrary.h"

void iTunesXMLDropPlaylistTrack::FinishedParsingThisPlaylistTrack() {
    myiTunesXMLDropLibrary.PlaylistEntryFinished(TrackID);
}
