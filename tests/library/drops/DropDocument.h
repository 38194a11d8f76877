/*
 * Builds the bytes of a property list from a library ID, a list of tracks and the track IDs of
 * each playlist. The body is put together first, from top-level keys to tracks to playlists, and
 * the XML header and closing tags are wrapped around it at the end. Text is inserted as given, so
 * a name with characters special to XML has to arrive escaped.
 */
#pragma once
// The iTunes XML document a drag of tracks from iTunes carries, written as iTunes writes it.
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace droptest {

struct DocumentTrack {
    int32_t id;
    QByteArray persistentID;
    QByteArray name = "Name in the document";
};

// A document in the layout iTunes writes (tabs, one key per line), without a library
// persistent ID when `libraryID` is empty.
inline QByteArray Document(const std::optional<QByteArray>& libraryID,
                           const std::vector<DocumentTrack>& tracks,
                           const std::vector<std::vector<int32_t>>& playlists) {
    QByteArray body = "\t<key>Major Version</key><integer>1</integer>\n"
                      "\t<key>Application Version</key><string>12.9.4.102</string>\n";
    // Only a missing value leaves the key out. An ID that is present but empty still writes the
    // key, with an empty string.
    if (libraryID)
        body += "\t<key>Library Persistent ID</key><string>" + *libraryID + "</string>\n";
    body += "\t<key>Tracks</key>\n\t<dict>\n";
    for (const DocumentTrack& track : tracks) {
        // The ID serves three times: for track 7 it is the dictionary key, the Track ID and the
        // file name 7.mp3 in the location.
        const QByteArray id = QByteArray::number(track.id);
        body += "\t\t<key>" + id + "</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>" + id +
                "</integer>\n\t\t\t<key>Name</key><string>" + track.name +
                "</string>\n\t\t\t<key>Total Time</key><integer>200000</integer>\n"
                "\t\t\t<key>Persistent ID</key><string>" +
                track.persistentID + "</string>\n\t\t\t<key>Location</key><string>file:///home/dj/Music/" +
                id + ".mp3</string>\n\t\t</dict>\n";
    }
    body += "\t</dict>\n\t<key>Playlists</key>\n\t<array>\n";
    // Playlist IDs count up from here, so the second playlist gets 501; they all share one name.
    int32_t playlistID = 500;
    for (const std::vector<int32_t>& entries : playlists) {
        body +=
            "\t\t<dict>\n\t\t\t<key>Name</key><string>Dropped</string>\n\t\t\t<key>Playlist "
            "ID</key><integer>" +
            QByteArray::number(playlistID++) +
            "</integer>\n\t\t\t<key>All Items</key><true/>\n\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n";
        // Entries are not compared with the tracks above, so a document can name a track it does
        // not contain. Order and repeats are kept.
        for (const int32_t entry : entries)
            body += "\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>" + QByteArray::number(entry) +
                    "</integer>\n\t\t\t\t</dict>\n";
        body += "\t\t\t</array>\n\t\t</dict>\n";
    }
    body += "\t</array>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

} // namespace droptest
