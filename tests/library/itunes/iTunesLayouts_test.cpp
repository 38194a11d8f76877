// One library written in four layouts imports into the same tables; what it holds arrives
// whole: entities decoded once, line breaks kept, keys after the location, playlists in any
// key order, playlists without entries, the header values and the library's identity.
#include "iTunesFixtures.h"

#include "core/CleverProgressBar.h"

namespace {

using namespace itunestest;

class iTunesLayouts : public iTunesSourceTest {
protected:
    // WriteLibraryLayouts must have run first, as this only points the source at an existing file.
    // Successive calls import into the same database, so equal results also need each import to
    // replace what the last one left. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failed import the tables are still read and compared.
    std::vector<std::string> ImportLayout(const QString& layout) {
        const QString file = path("fixtures") + QLatin1Char('/') + layout + QStringLiteral(".xml");
        itunes->LibraryFile = FolderItem(file);
        const ImportOutcome outcome = ImportiTunes();
        EXPECT_FALSE(outcome.importFailed) << layout.toStdString() << ": " << itunes->lastError.toStdString();
        return Contents();
    }
};

TEST_F(iTunesLayouts, EveryLayoutGivesTheSameTables) {
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    const std::vector<std::string> itunesLayout = ImportLayout(QStringLiteral("itunes"));
    // The list starts with "itunes" again, so the first round imports the reference file a second
    // time and shows that importing over filled tables changes nothing.
    for (const char* layout : kLayouts)
        EXPECT_EQ(ImportLayout(QString::fromLatin1(layout)), itunesLayout) << layout;
    // The header and the tables checked from here on come from the last import, "oneline", the
    // layout without line ends.
    EXPECT_EQ(itunes->Header.majorVersion, QStringLiteral("1"));
    EXPECT_EQ(itunes->Header.minorVersion, QStringLiteral("1"));
    EXPECT_EQ(itunes->Header.applicationVersion, QStringLiteral("12.9.4.102"));
    EXPECT_EQ(itunes->Header.musicFolder, QStringLiteral("file:///home/dj/Music/iTunes/iTunes%20Media/"));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(itunes->GetLibraryPersistentID(), QStringLiteral("0123456789ABCDEF"));

    // Tempo is stored in thousandths: 128 becomes 128000 and 99.5 becomes 99500, while a missing
    // one gives 0. A missing start time gives -1, not 0. The track number 4294967296 of track 103
    // is one more than 32 unsigned bits can hold and arrives as 0. Has Video gives 0 both when it
    // is false and when the key is absent.
    EXPECT_EQ(
        Rows("SELECT UniqueID, Title, Artist, Album, Grouping, Genre, Kind, Duration, StartPoint,"
             " TrackNumber, TrackCount, Year, BPM, AutoGain, MyRating, PersistentID, HasVideo, Location"
             " FROM Tracks ORDER BY UniqueID"),
        (std::vector<std::string>{
            "101|Rock & Roll <Live>|The Stones|Café Tacvba|Peak|Rock|MPEG audio file|245000|1500|3|12|"
            "1999|128000|-1|80|0A1B2C3D4E5F6071|0|file:///home/dj/Music/Rock%20&%20Roll.mp3",
            "102|Quote \"this\" & 'that'|Video Artist||||MPEG-4 video file|180000|-1|0|0|0|0|-1|0|"
            "1111222233334444|1|file:///home/dj/Movies/clip.m4v",
            "103|No video||||||0|-1|0|0|2001|0|-1|0|5555666677778888|0|file:///home/dj/Music/novideo.mp3",
            "104|東京 Nights|Sigur Rós|||||0|-1|0|0|0|99500|-1|0|9999AAAABBBBCCCC|0|"
            "file:///home/dj/Music/tokyo.mp3",
            "105|Late keys||||House||0|-1|0|0|0|0|-1|100|DDDDEEEEFFFF0000|0|file:///home/dj/Music/late.mp3",
        }));
    EXPECT_EQ(Rows("SELECT Comments FROM Tracks WHERE UniqueID IN (101, 105) ORDER BY UniqueID"),
              (std::vector<std::string>{"Peak time\nsecond line\n\tthird", "after location"}));
    // Master 0, music 1, folder 9, smart 10, ordinary 11; "Not master" says false.
    EXPECT_EQ(Rows("SELECT UniqueID, PlaylistName, PlaylistTypeID, PersistentID, ParentPersistentID"
                   " FROM Playlists ORDER BY UniqueID"),
              (std::vector<std::string>{
                  "200|Library|0|A000000000000001|",
                  "201|Music|1|A000000000000002|",
                  "202|Sets|9|A000000000000003|",
                  "203|Friday & Saturday|11|A000000000000004|A000000000000003",
                  "204|Top Rated|10|A000000000000005|",
                  "205|No items key|11|A000000000000006|",
                  "206|Empty items|11|A000000000000007|",
                  "207|Not master|11|A000000000000008|",
              }));
    // Entries are numbered from 1 in file order, and duplicates stay: the items 105, 101, 103, 101
    // put track 101 at both 2 and 4.
    EXPECT_EQ(
        Rows("SELECT TrackUniqueIDPtr, PlaylistIndex FROM PlaylistTracks WHERE PlaylistUniqueIDPtr = 203"
             " ORDER BY PlaylistIndex"),
        (std::vector<std::string>{"105|1", "101|2", "103|3", "101|4"}));
    // Grouping yields no row for a playlist without entries, so 202 and 205, which lack the items
    // key, and 206, whose array is empty, must be absent here.
    EXPECT_EQ(Rows("SELECT PlaylistUniqueIDPtr, count(*) FROM PlaylistTracks GROUP BY 1 ORDER BY 1"),
              (std::vector<std::string>{"200|5", "201|4", "203|4", "204|2", "207|1"}));
}

TEST_F(iTunesLayouts, TheProgressBarFollowsTheBytesRead) {
    QByteArray tracks;
    for (int id = 1; id <= 40; ++id)
        tracks +=
            QStringLiteral("\t\t<key>%1</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>%1</integer>\n"
                           "\t\t\t<key>Name</key><string>Track %1</string>\n\t\t</dict>\n")
                .arg(id)
                .toUtf8();
    // Makes the part after the tracks the longer one. The tracks take 9 × 120 + 31 × 123 = 4893
    // bytes and the padding 5293 plus its tags; the extra 400 outweigh the document's opening
    // lines, so the last track ends shortly before the middle.
    const QByteArray padding =
        "\t<key>Padding</key><string>" + QByteArray(tracks.size() + 400, 'x') + "</string>\n";
    const QByteArray library =
        PlistDocument("\t<key>Tracks</key>\n\t<dict>\n" + tracks + "\t</dict>\n" + padding);
    UseLibrary(QStringLiteral("progress.xml"), library);
    std::vector<int> positions;
    source->afterTrack = {};
    CleverProgressBar* bar = AppProgressWindow::Instance()->ActionProgressBar();
    struct Watching : iBaseFileReadTrack {
        using iBaseFileReadTrack::iBaseFileReadTrack;
        std::vector<int>* positions = nullptr;
        CleverProgressBar* bar = nullptr;
        // The base handles the track first, so the position noted is the one after its work, with
        // one entry for each finished track.
        void FinishedParsingThisTrack() override {
            iBaseFileReadTrack::FinishedParsingThisTrack();
            positions->push_back(bar->Value());
        }
    };
    struct WatchingSource : RecordingiTunesSource {
        std::vector<int>* positions = nullptr;
        // The import gets its track objects from this factory, which is how the watching type gets
        // in. Both pointers are null until set here, and FinishedParsingThisTrack uses them
        // unchecked. Ownership of the track passes to the caller.
        std::unique_ptr<iBaseTrack> NewiTrackObject() override {
            auto track = std::make_unique<Watching>(*this, *SongDatabase()->TracksTable);
            track->positions = positions;
            track->bar = AppProgressWindow::Instance()->ActionProgressBar();
            return track;
        }
    };
    // The fixture's own source has the plain type, so this one repeats its set-up: the same
    // database, and the file UseLibrary chose. `positions` has to be set before the import, since
    // each new track copies the pointer.
    auto watching = std::make_shared<WatchingSource>();
    watching->positions = &positions;
    watching->SetSongDatabase(opened.database);
    watching->LibraryFile = itunes->LibraryFile;
    ASSERT_FALSE(watching->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed);
    // The bar's range is the file's size in bytes, so its values compare directly with byte
    // offsets in `library`.
    EXPECT_EQ(bar->Maximum(), library.size());
    // This stops the test when the count is wrong, because back() and front() on an empty vector
    // would be undefined.
    ASSERT_EQ(positions.size(), 40u);
    // Tracks fill a little less than the first half: the last one stands just before the middle.
    EXPECT_GT(positions.back(), library.size() * 4 / 10);
    EXPECT_LT(positions.back(), library.size() / 2);
    // Equal neighbours pass: the bar may stand still from one track to the next but may not go
    // back.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.front(), 0);
}

} // namespace
