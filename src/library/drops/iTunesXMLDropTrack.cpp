/*
 * Reports a finished track's number and persistent ID to its drop library.
 */
#include "library/drops/iTunesXMLDropTrack.h"

#include "library/drops/iTunesXMLDropLibrary.h"

void iTunesXMLDropTrack::FinishedParsingThisTrack() {
    myiTunesXMLDropLibrary.TrackFinished(StoredTrackID, StoredPersistentID);
}
