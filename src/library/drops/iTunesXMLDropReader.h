#pragma once
// The deck's reader of dropped iTunes tracks: one iTunesXMLDropLibrary per drop.
#include "roles/library/iTunesDropReader.h"

class iTunesXMLDropReader : public iTunesDropReader {
public:
    // Null when the document cannot be parsed, cut-off documents included: the deck then
    // keeps its list.
    std::shared_ptr<CDPlayerPlaylist> ReadDroppedTracks(const QByteArray& utf8) override;
};
