#pragma once
// An entry of a dropped playlist: resolved into a deck entry as it finishes.
#include "library/sources/iBasePlaylistTrack.h"

class iTunesXMLDropLibrary;

class iTunesXMLDropPlaylistTrack : public iBasePlaylistTrack {
public:
    explicit iTunesXMLDropPlaylistTrack(iTunesXMLDropLibrary& library) : myiTunesXMLDropLibrary(library) {}

    void FinishedParsingThisPlaylistTrack() override;

private:
    iTunesXMLDropLibrary& myiTunesXMLDropLibrary;
};
