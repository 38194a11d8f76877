// Libraries as iTunes and other programs write them today: the file under either name, a
// master playlist named "####!####", a file with no master playlist or no playlists at all,
// and tracks that are no file (a stream, a track kept in the cloud).
#include "iTunesFixtures.h"

#include "texts/ModLocalisation.h"

#include <optional>

namespace {

using namespace itunestest;

// Sets an environment variable for the test's life, then puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

QByteArray TrackOf(int id, const QByteArray& name, const QByteArray& rest) {
    return "\t\t<key>" + QByteArray::number(id) + "</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>" +
           QByteArray::number(id) + "</integer>\n\t\t\t<key>Name</key><string>" + name + "</string>\n" +
           rest + "\t\t</dict>\n";
}

QByteArray FileTrackOf(int id, const QByteArray& name) {
    return TrackOf(
        id, name,
        "\t\t\t<key>Track Type</key><string>File</string>\n"
        "\t\t\t<key>Location</key><string>file://localhost/C:/Users/dj/Music/iTunes/iTunes%20Media/" +
            name + ".m4a</string>\n");
}

// The tracks of the shapes below: two files, a stream and a track kept in the cloud.
QByteArray FourTracks() {
    return "\t<key>Tracks</key>\n\t<dict>\n" + FileTrackOf(301, "Alba") + FileTrackOf(299, "Vento") +
           TrackOf(305, "Radio Uno",
                   "\t\t\t<key>Kind</key><string>Internet audio stream</string>\n"
                   "\t\t\t<key>Track Type</key><string>URL</string>\n"
                   "\t\t\t<key>Location</key><string>http://radio.example/stream</string>\n") +
           TrackOf(307, "Lecture 2 Slides",
                   "\t\t\t<key>Kind</key><string>Apple Music AAC audio file</string>\n"
                   "\t\t\t<key>Track Type</key><string>Remote</string>\n"
                   "\t\t\t<key>Apple Music</key><true/>\n") +
           "\t</dict>\n";
}

QByteArray ItemsOf(std::initializer_list<int> ids) {
    QByteArray items = "\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n";
    for (const int id : ids)
        items += "\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>" + QByteArray::number(id) +
                 "</integer>\n\t\t\t\t</dict>\n";
    return items + "\t\t\t</array>\n";
}

QByteArray HeaderOf(const QByteArray& version) {
    return "\t<key>Major Version</key><integer>1</integer>\n\t<key>Minor Version</key><integer>1</integer>\n"
           "\t<key>Application Version</key><string>" +
           version + "</string>\n\t<key>Library Persistent ID</key><string>761DAB9727DA65A4</string>\n";
}

class iTunesLibraryShapes : public iTunesSourceTest {
protected:
    std::vector<std::string> Import(const QByteArray& document) {
        UseLibrary(QStringLiteral("iTunes Library.xml"), document);
        const ImportOutcome outcome = ImportiTunes();
        EXPECT_FALSE(outcome.importFailed) << itunes->lastError.toStdString();
        return Rows("SELECT Playlists.UniqueID, PlaylistName, PlaylistTypeID, "
                    "(SELECT group_concat(TrackUniqueIDPtr || ':' || PlaylistIndex, ' ') FROM "
                    "(SELECT * FROM PlaylistTracks WHERE PlaylistUniqueIDPtr = Playlists.UniqueID "
                    "ORDER BY PlaylistIndex)) FROM Playlists ORDER BY Playlists.UniqueID");
    }
};

// iTunes 12.2 to 12.5 name the whole library "####!####": the name is kept as read, and the
// master is the file's own, with nothing added.
TEST_F(iTunesLibraryShapes, AMasterOfAnyNameIsTheFilesOwn) {
    const QByteArray playlists = "\t<key>Playlists</key>\n\t<array>\n\t\t<dict>\n"
                                 "\t\t\t<key>Name</key><string>####!####</string>\n"
                                 "\t\t\t<key>Master</key><true/>\n"
                                 "\t\t\t<key>Playlist ID</key><integer>400</integer>\n"
                                 "\t\t\t<key>Visible</key><false/>\n"
                                 "\t\t\t<key>All Items</key><true/>\n" +
                                 ItemsOf({301, 299}) +
                                 "\t\t</dict>\n\t\t<dict>\n"
                                 "\t\t\t<key>Name</key><string>Rentals</string>\n"
                                 "\t\t\t<key>Playlist ID</key><integer>401</integer>\n"
                                 "\t\t\t<key>Distinguished Kind</key><integer>27</integer>\n"
                                 "\t\t\t<key>All Items</key><true/>\n\t\t</dict>\n\t</array>\n";
    EXPECT_EQ(Import(PlistDocument(HeaderOf("12.4.3.1") + FourTracks() + playlists)),
              (std::vector<std::string>{"400|####!####|0|301:1 299:2", "401|Rentals|11|"}));
}

// A file cut down by hand or written by another program: without a master playlist its tracks
// would be in the database and nowhere in the browser. The master made holds every track in
// the file's order, under an ID no playlist of the file has.
TEST_F(iTunesLibraryShapes, ALibraryWithoutAMasterGetsOneOfEveryTrack) {
    const QByteArray chill = "\t<key>Playlists</key>\n\t<array>\n\t\t<dict>\n"
                             "\t\t\t<key>Playlist ID</key><integer>18131</integer>\n"
                             "\t\t\t<key>All Items</key><true />\n"
                             "\t\t\t<key>Name</key><string>Chill</string>\n" +
                             ItemsOf({299}) + "\t\t</dict>\n\t</array>\n";
    const QByteArray noPlaylists = PlistDocument(HeaderOf("12.7.3.46") + FourTracks());
    const std::string library = ModLocalisation::Text_iTunesSourceName_Library().toStdString();
    const struct {
        const char* shape;
        QByteArray document;
        std::vector<std::string> playlists;
    } shapes[] = {
        {"no Playlists array", noPlaylists, {"1|" + library + "|0|301:1 299:2 305:3 307:4"}},
        {"the same with a byte-order mark and CRLF line ends",
         "\xEF\xBB\xBF" + QByteArray(noPlaylists).replace("\n", "\r\n"),
         {"1|" + library + "|0|301:1 299:2 305:3 307:4"}},
        {"playlists, none marked Master",
         PlistDocument(HeaderOf("12.7.3.46") + FourTracks() + chill),
         {"18131|Chill|11|299:1", "18132|" + library + "|0|301:1 299:2 305:3 307:4"}},
        {"an empty Playlists array",
         PlistDocument(HeaderOf("12.7.3.46") + FourTracks() +
                       "\t<key>Playlists</key>\n\t<array>\n\t</array>\n"),
         {"1|" + library + "|0|301:1 299:2 305:3 307:4"}},
        {"no tracks: nothing to show, nothing made",
         PlistDocument(HeaderOf("12.7.3.46") + "\t<key>Tracks</key>\n\t<dict>\n\t</dict>\n"),
         {}},
    };
    for (const auto& s : shapes)
        EXPECT_EQ(Import(s.document), s.playlists) << s.shape;
}

// Streams and cloud tracks are kept as read: the browser and the decks tell them apart.
TEST_F(iTunesLibraryShapes, TracksThatAreNoFileAreKeptAsRead) {
    Import(PlistDocument(HeaderOf("12.9.5.5") + FourTracks()));
    EXPECT_EQ(Rows("SELECT UniqueID, Title, Kind, Location FROM Tracks ORDER BY rowid"),
              (std::vector<std::string>{
                  "301|Alba||file://localhost/C:/Users/dj/Music/iTunes/iTunes%20Media/Alba.m4a",
                  "299|Vento||file://localhost/C:/Users/dj/Music/iTunes/iTunes%20Media/Vento.m4a",
                  "305|Radio Uno|Internet audio stream|http://radio.example/stream",
                  "307|Lecture 2 Slides|Apple Music AAC audio file|",
              }));
    for (const auto& [location, canBe] : {std::pair{"file://localhost/C:/a.m4a", true},
                                          {"file:///home/dj/a.mp3", true},
                                          {"FILE:///a.mp3", true},
                                          {"http://radio.example/stream", false},
                                          {"https://x/y", false},
                                          {"", false}})
        EXPECT_EQ(itunes->LocationCanBeALocalFile(QString::fromLatin1(location)), canBe) << location;
}

// iTunes 10 and later write "iTunes Library.xml"; the name looked for first keeps its
// precedence. The Browse dialog starts in the iTunes folder, else the music folder.
TEST_F(iTunesLibraryShapes, TheLibraryFileIsFoundUnderEitherName) {
    const QString music = path("Music");
    const ScopedVariable variable("XDG_MUSIC_DIR", QFile::encodeName(music));
    EXPECT_TRUE(iTunesFileReadLibrary::StandardLibraryFile().IsNil());
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFolder(), QString()) << "no music folder";
    QDir().mkpath(music);
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFolder(), music);
    QDir().mkpath(music + QStringLiteral("/iTunes"));
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFolder(), music + QStringLiteral("/iTunes"));
    EXPECT_TRUE(iTunesFileReadLibrary::StandardLibraryFile().IsNil());

    const QString today = music + QStringLiteral("/iTunes/iTunes Library.xml");
    const QString older = music + QStringLiteral("/iTunes/iTunes Music Library.xml");
    WriteFile(today, PlistDocument(HeaderOf("12.9.5.5") + FourTracks()));
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(), today);
    EXPECT_TRUE(itunes->FindLibraryFile());
    EXPECT_EQ(itunes->LibraryFile.AbsolutePath(), today);
    WriteFile(older, PlistDocument(HeaderOf("9.2.1") + FourTracks()));
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(), older);
    QFile::remove(older);
    QDir().mkpath(older);
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(), today) << "a folder is no file";
}

} // namespace
