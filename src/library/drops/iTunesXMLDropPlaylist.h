#pragma once
// A playlist of a dropped iTunes document: its values and entries are dropped here (each
// entry resolves itself as it finishes).
#include "library/drops/iTunesXMLDropLibrary.h"
#include "library/sources/iBasePlaylist.h"

class iTunesXMLDropPlaylist : public iBasePlaylist {
public:
    void FinishedParsingThisPlaylist() override { iTunesXMLDropLibrary::ServeDecks(); }
};
