/*
 * Builds the text of two small XML property lists from one shared set of two tracks and two
 * playlists, so that they differ only in which section comes first. The pieces are joined as plain
 * strings without escaping, so whatever is passed down must already be valid XML.
 */
#include "iTunesLibrarySeeds.h"

namespace {

// The id is written twice, as the entry's key and as its Track ID, so the two cannot disagree.
// `more` has to be whole key and value pairs, since it lands directly inside the dict.
std::string Track(int id, const std::string& name, const std::string& more) {
    return "<key>" + std::to_string(id) + "</key><dict><key>Track ID</key><integer>" + std::to_string(id) +
           "</integer><key>Name</key><string>" + name + "</string>" + more + "</dict>\n";
}

std::string Library(const std::string& tracks, const std::string& playlists, bool playlistsFirst) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>Major Version</key><integer>1</integer>\n"
                             "\t<key>Minor Version</key><integer>1</integer>\n"
                             "\t<key>Application Version</key><string>7.0.2</string>\n"
                             "\t<key>Music Folder</key><string>file://localhost/Music/</string>\n"
                             "\t<key>Library Persistent ID</key><string>0123456789ABCDEF</string>\n";
    const std::string trackPart = "\t<key>Tracks</key>\n\t<dict>\n" + tracks + "\t</dict>\n";
    const std::string playlistPart = "\t<key>Playlists</key>\n\t<array>\n" + playlists + "\t</array>\n";
    // The header keys stay in front in either order; only the two sections trade places.
    return head + (playlistsFirst ? playlistPart + trackPart : trackPart + playlistPart) +
           "</dict>\n</plist>\n";
}

} // namespace

std::vector<std::string> iTunesLibrarySeeds() {
    // The first track's values are ordinary, with escapes to undo: its location reads as "Rock &
    // Roll.mp3" once `&#38;` and `%20` are decoded. The second strains number conversion:
    // 4294967296 is 2^32, one more than 32 bits hold, and its BPM is a fraction.
    const std::string tracks =
        Track(101, "Rock &#38; Roll &lt;Live&gt;",
              "<key>Artist</key><string>Caf\xC3\xA9</string><key>Total Time</key><integer>245000</integer>"
              "<key>Start Time</key><integer>1500</integer><key>Track Number</key><integer>3</integer>"
              "<key>Year</key><integer>1999</integer><key>BPM</key><integer>128</integer>"
              "<key>Date Added</key><date>2020-05-01T10:00:00Z</date><key>Rating</key><integer>80</integer>"
              "<key>Volume Adjustment</key><integer>-20</integer><key>Persistent ID</key>"
              "<string>0A1B2C3D4E5F6071</string><key>Location</key>"
              "<string>file:///home/dj/Music/Rock%20&#38;%20Roll.mp3</string>") +
        Track(102, "Clip",
              "<key>Has Video</key><true/><key>Kind</key><string>MPEG-4 video file</string>"
              "<key>Comments</key><string>line&#10;next</string><key>BPM</key><real>99.5</real>"
              "<key>Track Number</key><integer>4294967296</integer><key>Disabled</key><false/>"
              "<key>Artwork</key><data>AAEC</data>");
    // Items name tracks by the ids given above, 101 and 102, so a changed id must change here too.
    // With playlists first, these references precede the tracks they name.
    const std::string playlists =
        "<dict><key>Name</key><string>Library</string><key>Master</key><true/><key>Playlist ID</key>"
        "<integer>1</integer><key>Playlist Persistent ID</key><string>1111222233334444</string>"
        "<key>Playlist Items</key><array><dict><key>Track ID</key><integer>101</integer></dict>"
        "<dict><key>Track ID</key><integer>102</integer></dict></array></dict>\n"
        "<dict><key>Name</key><string>Peak</string><key>Playlist ID</key><integer>2</integer>"
        "<key>Playlist Items</key><array><dict><key>Track ID</key><integer>102</integer></dict></array>"
        "<key>Smart Info</key><data>AQID</data></dict>\n";
    // The order matters to callers: the import target takes element 0 as its known library and
    // aborts if that does not import, and the XML target reads elements 0 and 1.
    return {Library(tracks, playlists, false), Library(tracks, playlists, true)};
}
