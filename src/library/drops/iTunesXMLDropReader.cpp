#include "library/drops/iTunesXMLDropReader.h"

#include "core/ModLogging.h"
#include "core/RuntimeException.h"
#include "library/drops/iTunesXMLDropLibrary.h"

std::shared_ptr<CDPlayerPlaylist> iTunesXMLDropReader::ReadDroppedTracks(const QByteArray& utf8) {
    iTunesXMLDropLibrary drop(utf8);
    try {
        // Tracks and playlists are read, the master playlist too.
        if (drop.ParseLibrary(false, false, false))
            return drop.ReturnPlaylist;
        ModLogging::LogInfoEvent(QStringLiteral("Dropped iTunes tracks not read: ") + drop.lastError);
    } catch (const RuntimeException& failure) {
        // A library's database that fails during the look-ups: the drop is dropped whole, and
        // the deck keeps its list.
        ModLogging::LogInfoEvent(QStringLiteral("Dropped iTunes tracks not resolved: ") + failure.Message());
    }
    return nullptr;
}
