/*
 * Ends each parsed playlist entry by calling the library's RecordWritten.
 */
#include "library/sources/iBaseFileReadPlaylistTrack.h"

#include "library/sources/iBaseLibrary.h"

void iBaseFileReadPlaylistTrack::FinishedParsingThisPlaylistTrack() {
    library_.RecordWritten();
}
