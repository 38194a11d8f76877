#pragma once
// Stands in for the reader of dropped iTunes tracks until the library readers exist: no
// document can be parsed yet.
#include "library/iTunesDropReader.h"

class iTunesDropReaderStandIn : public iTunesDropReader {
public:
    std::shared_ptr<CDPlayerPlaylist> ReadDroppedTracks(const QByteArray&) override { return nullptr; }
};
