#pragma once
// Reads the iTunes XML document of tracks dropped on a deck into a deck track list. Main
// thread only.
#include <QByteArray>

#include <memory>

class CDPlayerPlaylist;

class iTunesDropReader {
public:
    virtual ~iTunesDropReader() = default;
    // The dropped tracks that a known library holds, as deck entries in drop order (entries
    // 1 on), or null when the document cannot be parsed. `utf8` is the document's text.
    virtual std::shared_ptr<CDPlayerPlaylist> ReadDroppedTracks(const QByteArray& utf8) = 0;
};
