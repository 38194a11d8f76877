// The reader's edge cases, each a small library: what reaches the tables, whatever the layout
// around it.
#include "iTunesFixtures.h"

namespace {

using namespace itunestest;
using Rows = std::vector<std::string>;

// The same number is written twice, as the key of the entry and as its Track ID. The values go in
// unescaped after them, so an edge can pass raw entities or nested containers, but must bring its
// own tabs and line ends.
QByteArray Track(int id, const QByteArray& values) {
    return "\t\t<key>" + QByteArray::number(id) + "</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>" +
           QByteArray::number(id) + "</integer>\n" + values + "\t\t</dict>\n";
}

QByteArray Tracks(const QByteArray& tracks) {
    return "\t<key>Tracks</key>\n\t<dict>\n" + tracks + "\t</dict>\n";
}

// The IDs are written in the order given, repeats included. They are long long so that an edge can
// name one beyond 32 bits, such as 4294967297.
QByteArray Entries(std::initializer_list<long long> ids) {
    QByteArray entries = "\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n";
    for (const long long id : ids)
        entries += "\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>" + QByteArray::number(id) +
                   "</integer>\n\t\t\t\t</dict>\n";
    return entries + "\t\t\t</array>\n";
}

// Playlist ID always comes first here; an edge that needs another key order, or no ID, writes its
// dict by hand.
QByteArray Playlist(int id, const QByteArray& values) {
    return "\t\t<dict>\n\t\t\t<key>Playlist ID</key><integer>" + QByteArray::number(id) + "</integer>\n" +
           values + "\t\t</dict>\n";
}

// Playlists are an array, not a dict as the tracks are: an entry has no key outside it, and its ID
// stands only among its own values.
QByteArray Playlists(const QByteArray& playlists) {
    return "\t<key>Playlists</key>\n\t<array>\n" + playlists + "\t</array>\n";
}

// The three arguments of ParseLibrary, in its order. Edges fill them by position, so {false, true,
// false} is stopAtPlaylists; reordering the fields would silently change what those edges test.
struct Options {
    bool skipTracks = false;
    bool stopAtPlaylists = false;
    bool skipMasterPlaylist = false;
};

struct Query {
    const char* sql;
    // One text for each row, its columns joined by "|". A column without a value leaves nothing
    // between the bars, as in "2||1" for a track without a title.
    Rows rows;
};

struct Edge {
    const char* name;
    QByteArray body;
    // Each query must return exactly these rows. An empty list is a check too: it says that the
    // table holds nothing.
    std::vector<Query> expected;
    // The default lets an edge that wants a full read leave the options out.
    Options options{};
};

const char* const kTracks = "SELECT UniqueID, Title FROM Tracks ORDER BY UniqueID";
// In the type column the edges expect 0 for a master playlist, 9 for a folder and 11 for an
// ordinary one.
const char* const kPlaylists =
    "SELECT UniqueID, PlaylistName, PlaylistTypeID FROM Playlists ORDER BY UniqueID";
// Ordered by rowid rather than by playlist, so that the order in which entries were stored shows:
// those of an added master come after the file's own. PlaylistIndex counts from 1 within each
// playlist.
const char* const kEntries =
    "SELECT PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex FROM PlaylistTracks ORDER BY rowid";

// A library without a master playlist gets one of every track (its UniqueID one above the highest,
// named "Library"), so that the browser shows its tracks: several edges below show it.
std::vector<Edge> Edges() {
    const QByteArray oneTrack = Tracks(Track(1, "\t\t\t<key>Name</key><string>One</string>\n"));
    // This file brings its own master, so none is added and UniqueID 3 never appears. The set
    // lists track 1 twice, and both entries must survive, as "2|1|1" and "2|1|2".
    const QByteArray masterAndSet = Playlists(
        Playlist(1, "\t\t\t<key>Name</key><string>Library</string>\n\t\t\t<key>Master</key><true/>\n" +
                        Entries({1})) +
        Playlist(2, "\t\t\t<key>Name</key><string>Set</string>\n\t\t\t<key>Master</key><false/>\n" +
                        Entries({1, 1})));
    // The numbers of the "too large" edge are chosen to expose wrapping. Cut to 32 bits,
    // 4294967296 would be 0 and the entry 4294967297 would be track 1, giving playlist 3 a second
    // row. Only "3|1|1" is expected, so a dropped entry uses up no index either. -2147483649 is
    // one below the smallest 32-bit integer, while track 2147483647 is the largest and is kept.
    // The BPM 1.25e2 is stored in thousandths, as 125000.
    return {
        {"false flags are false and take no line with them",
         oneTrack +
             Playlists(Playlist(7,
                                "\t\t\t<key>Name</key><string>P</string>\n\t\t\t<key>All Items</key><false/>"
                                "\n\t\t\t<key>Folder</key><true/>\n") +
                       Playlist(8, "\t\t\t<key>Name</key><string>Q</string>\n\t\t\t<key>Music</key><false/>\n"
                                   "\t\t\t<key>Smart Info</key><false/>\n")),
         {{kPlaylists, {"7|P|9", "8|Q|11", "9|Library|0"}}}},
        {"Has Video false is no video",
         Tracks(Track(1, "\t\t\t<key>Has Video</key><false/>\n\t\t\t<key>Name</key><string>A</string>\n") +
                Track(2, "\t\t\t<key>Has Video</key><true/>\n")),
         {{"SELECT UniqueID, Title, HasVideo FROM Tracks ORDER BY UniqueID", {"1|A|0", "2||1"}}}},
        {"entities are decoded once",
         Tracks(Track(1, "\t\t\t<key>Name</key><string>Rock &#38; Roll</string>\n"
                         "\t\t\t<key>Artist</key><string>&amp;amp;</string>\n"
                         "\t\t\t<key>Album</key><string>&#38;#60;</string>\n"
                         "\t\t\t<key>Genre</key><string>&lt;b&gt; &#x263A; &quot;&apos;</string>\n")),
         {{"SELECT Title, Artist, Album, Genre FROM Tracks", {"Rock & Roll|&amp;|&#60;|<b> ☺ \"'"}}}},
        {"a comment over lines keeps its line breaks",
         Tracks(Track(1, "\t\t\t<key>Comments</key><string>one\ntwo\r\n\tthree</string>\n")),
         {{"SELECT Comments FROM Tracks", {"one\ntwo\n\tthree"}}}},
        {"keys after the location are read",
         Tracks(Track(
             1,
             "\t\t\t<key>Location</key><string>file:///a.mp3</string>\n"
             "\t\t\t<key>File Folder Count</key><integer>4</integer>\n"
             "\t\t\t<key>Name</key><string>Late</string>\n\t\t\t<key>Year</key><integer>2004</integer>\n")),
         {{"SELECT Title, Year, Location FROM Tracks", {"Late|2004|file:///a.mp3"}}}},
        {"a playlist's items before its name",
         oneTrack + Playlists("\t\t<dict>\n" + Entries({1}) +
                              "\t\t\t<key>Name</key><string>Late name</string>\n"
                              "\t\t\t<key>Playlist ID</key><integer>5</integer>\n\t\t</dict>\n"),
         {{kPlaylists, {"5|Late name|11", "6|Library|0"}}, {kEntries, {"5|1|1", "6|1|1"}}}},
        {"playlists before tracks",
         Playlists(Playlist(5, "\t\t\t<key>Name</key><string>Early</string>\n" + Entries({1}))) + oneTrack,
         {{kTracks, {"1|One"}}, {kPlaylists, {"5|Early|11", "6|Library|0"}}, {kEntries, {"5|1|1", "6|1|1"}}}},
        {"empty playlists are kept",
         oneTrack +
             Playlists(Playlist(6, "\t\t\t<key>Name</key><string>E</string>\n\t\t\t<key>Playlist Items</key>"
                                   "<array/>\n") +
                       Playlist(9, "\t\t\t<key>Name</key><string>F</string>\n")),
         {{kPlaylists, {"6|E|11", "9|F|11", "10|Library|0"}}, {kEntries, {"10|1|1"}}}},
        {"stopAtPlaylists reads the tracks only",
         oneTrack + masterAndSet,
         {{kTracks, {"1|One"}}, {kPlaylists, {}}},
         {false, true, false}},
        {"stopAtPlaylists with the playlists first",
         masterAndSet + oneTrack,
         {{kTracks, {"1|One"}}, {kPlaylists, {}}},
         {false, true, false}},
        {"skipTracks",
         oneTrack + masterAndSet,
         {{kTracks, {}}, {kPlaylists, {"1|Library|0", "2|Set|11"}}},
         {true, false, false}},
        {"skipMasterPlaylist reads past the master only",
         oneTrack + masterAndSet,
         {{kPlaylists, {"2|Set|11"}}, {kEntries, {"2|1|1", "2|1|2"}}},
         {false, false, true}},
        {"integers too large for their field are absent",
         Tracks(Track(1, "\t\t\t<key>Track Number</key><integer>4294967296</integer>\n"
                         "\t\t\t<key>Year</key><integer>99999999999</integer>\n"
                         "\t\t\t<key>Total Time</key><integer>-2147483649</integer>\n"
                         "\t\t\t<key>Rating</key><integer>12abc</integer>\n") +
                Track(2147483647, "\t\t\t<key>Track Count</key><integer> +42 </integer>\n"
                                  "\t\t\t<key>BPM</key><real>1.25e2</real>\n")) +
             Playlists(Playlist(3, Entries({4294967297LL, 1}))),
         {{"SELECT UniqueID, TrackNumber, Year, Duration, MyRating, TrackCount, BPM FROM Tracks ORDER BY "
           "UniqueID",
           {"1|0|0|0|0|0|0", "2147483647|0|0|0|0|42|125000"}},
          {kEntries, {"3|1|1", "4|1|1", "4|2147483647|2"}}}},
        {"values of other containers are not the record's",
         Tracks(Track(1,
                      "\t\t\t<key>Name</key><string>Own</string>\n\t\t\t<key>Artwork</key>\n\t\t\t<array>\n"
                      "\t\t\t\t<dict><key>Name</key><string>Inner</string></dict>\n\t\t\t</array>\n"
                      "\t\t\t<key>Extra</key><dict><key>Location</key><string>x</string></dict>\n")),
         {{"SELECT Title, Location FROM Tracks", {"Own|"}}}},
    };
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class iTunesEdges : public iTunesSourceTest {};

TEST_F(iTunesEdges, EachLibraryFillsTheTablesAsExpected) {
    // All edges run in one test on the same reader and database, so the exact rows also show that
    // nothing of the edge before is left behind.
    for (const Edge& edge : Edges()) {
        SCOPED_TRACE(edge.name);
        // The reader outlives the edge, so its count starts again here and the last check of the
        // loop concerns this edge alone.
        itunes->masterPlaylistsSkipped = 0;
        UseLibrary(QStringLiteral("edge.xml"), PlistDocument(edge.body));
        // A failed parse ends the whole test, since its tables would mean nothing; a wrong row
        // below is only noted and the remaining edges still run.
        ASSERT_TRUE(itunes->ParseLibrary(edge.options.skipTracks, edge.options.stopAtPlaylists,
                                         edge.options.skipMasterPlaylist))
            << itunes->lastError.toStdString();
        // Inside the test Rows(sql) is the fixture's query method, because class scope is searched
        // before the alias at the top.
        for (const Query& query : edge.expected)
            EXPECT_EQ(Rows(query.sql), query.rows) << query.sql;
        // An edge that sets skipMasterPlaylist must therefore hold exactly one master playlist.
        EXPECT_EQ(itunes->masterPlaylistsSkipped, edge.options.skipMasterPlaylist ? 1 : 0);
    }
}

TEST_F(iTunesEdges, TheHooksComeInTheirOrderWhateverTheKeyOrder) {
    // Tracks, playlists and the library all write into one list, so the order of calls between
    // different objects can be compared. No database is involved.
    struct Recording : iTunesBaseLibrary {
        Recording() : iTunesBaseLibrary(LibrarySourceKind::DroppediTunesXML) {}
        QStringList calls;
        // Nested in Recording, this type and Playlist leave the builders of the same names usable
        // in the test body. Both hold a reference to the list, so they must not outlive the
        // source.
        struct Track : iBaseTrack {
            QStringList& calls;
            explicit Track(QStringList& c) : calls(c) {}
            void SetTitle(const QString& t) override { calls << QStringLiteral("track ") + t; }
        };
        struct Playlist : iBasePlaylist {
            QStringList& calls;
            explicit Playlist(QStringList& c) : calls(c) {}
            void SetTitle(const QString& t) override { calls << QStringLiteral("playlist ") + t; }
            void FinishedParsingMainPlaylistData() override { calls << QStringLiteral("main data"); }
            void AppendNewPlaylistTrack(iBasePlaylistTrack& e) override {
                calls << QStringLiteral("entry %1").arg(e.TrackID);
            }
            void FinishedParsingThisPlaylist() override { calls << QStringLiteral("playlist done"); }
        };
        void AboutToParseLibrary() override { calls << QStringLiteral("library"); }
        void AboutToParseTracksData() override { calls << QStringLiteral("tracks"); }
        void FinishedParsingTracksData() override { calls << QStringLiteral("tracks done"); }
        void AboutToParsePlaylistsData() override { calls << QStringLiteral("playlists"); }
        void FinishedParsingPlaylistsData() override { calls << QStringLiteral("playlists done"); }
        void FinishedParsingLibrary() override { calls << QStringLiteral("library done"); }
        std::unique_ptr<iBaseTrack> NewiTrackObject() override { return std::make_unique<Track>(calls); }
        std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override {
            return std::make_unique<Playlist>(calls);
        }
    } recording;
    // Everything is the wrong way round: playlists before tracks, and items before the playlist's
    // name. The playlist has no ID at all.
    UseLibrary(QStringLiteral("order.xml"),
               PlistDocument(Playlists("\t\t<dict>\n" + Entries({2, 1}) +
                                       "\t\t\t<key>Name</key><string>P</string>\n"
                                       "\t\t</dict>\n") +
                             Tracks(Track(1, "\t\t\t<key>Name</key><string>A</string>\n") +
                                    Track(2, "\t\t\t<key>Name</key><string>B</string>\n"))));
    recording.LibraryFile = itunes->LibraryFile;
    ASSERT_TRUE(recording.ParseLibrary(false, false, false)) << recording.lastError.toStdString();
    // Tracks still come first, and the name and "main data" precede the entries. Entries keep the
    // file's order, 2 before 1, and no added master is announced.
    EXPECT_EQ(recording.calls, (QStringList{"library", "tracks", "track A", "track B", "tracks done",
                                            "playlists", "playlist P", "main data", "entry 2", "entry 1",
                                            "playlist done", "playlists done", "library done"}));
}

TEST_F(iTunesEdges, AMissingFileIsNoLibrary) {
    itunes->LibraryFile = FolderItem(FilePath(QStringLiteral("gone.xml")));
    EXPECT_FALSE(itunes->ParseLibrary(false, false, false));
    EXPECT_EQ(itunes->lastError, QStringLiteral("Library does not exist"));
    // An item without a path must give the same error as a path where no file is.
    itunes->LibraryFile = FolderItem();
    EXPECT_FALSE(itunes->ParseLibrary(false, false, false));
    EXPECT_EQ(itunes->lastError, QStringLiteral("Library does not exist"));
}

// A DOCTYPE naming an external DTD or entity never makes the reader load it.
TEST_F(iTunesEdges, NoExternalEntityIsLoaded) {
    const QString secret = FilePath(QStringLiteral("secret.txt"));
    // The secret is written before UseLibrary is called, so its folder has to be made first.
    QDir().mkpath(path("fixtures"));
    WriteFile(secret, "SECRET");
    // The secret is named twice, as the external DTD and as the entity used inside the track's
    // name, so either way of loading it is tried.
    const QByteArray library = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"file://" +
                               QFile::encodeName(secret) + "\" [<!ENTITY leak SYSTEM \"file://" +
                               QFile::encodeName(secret) + "\">]>\n<plist version=\"1.0\"><dict>" +
                               Tracks(Track(1, "<key>Name</key><string>x&leak;y</string>")) +
                               "</dict></plist>";
    UseLibrary(QStringLiteral("external.xml"), library);
    // The result is left unchecked: refusing the document and reading it without the entity's text
    // are both acceptable.
    itunes->ParseLibrary(false, false, false);
    for (const std::string& row : Rows("SELECT Title FROM Tracks"))
        EXPECT_EQ(row.find("SECRET"), std::string::npos);
}

} // namespace
