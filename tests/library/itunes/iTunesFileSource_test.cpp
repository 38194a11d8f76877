// The iTunes library file as a source: a cut-off or malformed file fails the import and keeps
// the previous one; the change test's mark; the helpers the browser and preferences use.
#include "iTunesFixtures.h"

#include "core/CleverProgressBar.h"
#include "library/database/SongTrackRows.h"
#include "library/itunes/ModiTunes.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace itunestest;

void SetModified(const QString& file, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
}

// How many of this process's descriptors are open on the file.
int OpenDescriptorsOn(const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& descriptor :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        count += descriptor.symLinkTarget() == target ? 1 : 0;
    return count;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A source whose writer of one track throws, as a full disk would.
struct ThrowingSource : RecordingiTunesSource {
    struct Throwing : iBaseFileReadTrack {
        using iBaseFileReadTrack::iBaseFileReadTrack;
        void FinishedParsingThisTrack() override { throw std::runtime_error("the disk is full"); }
    };
    explicit ThrowingSource(int throwAt) : throwAt(throwAt) {}
    std::unique_ptr<iBaseTrack> NewiTrackObject() override {
        if (++tracks < throwAt)
            return RecordingiTunesSource::NewiTrackObject();
        return std::make_unique<Throwing>(*this, *SongDatabase()->TracksTable);
    }
    const int throwAt;
    int tracks = 0;
};

class iTunesFileSource : public iTunesSourceTest {
protected:
    // Imports the library file again through a source whose writer of track `throwAt` throws:
    // the import fails. Returns the tracks it began.
    int ImportThrowingAt(int throwAt) {
        auto throwing = std::make_shared<ThrowingSource>(throwAt);
        throwing->SetSongDatabase(opened.database);
        throwing->LibraryFile = itunes->LibraryFile;
        EXPECT_TRUE(throwing->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed);
        return throwing->tracks;
    }
};

TEST_F(iTunesFileSource, ACutOffLibraryFailsPromptlyAndKeepsThePreviousImport) {
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    const QByteArray whole = ReadFile(FilePath(QStringLiteral("itunes.xml")));
    ASSERT_GT(whole.size(), 1000);
    UseLibrary(QStringLiteral("library.xml"), whole);
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    const std::vector<std::string> previous = Contents();
    ASSERT_GT(previous.size(), 20u);

    // Empty, inside the header, then through tracks and playlists to just before the end.
    std::vector<qsizetype> cuts{0, 30};
    for (int twelfth = 1; twelfth < 12; ++twelfth)
        cuts.push_back(whole.size() * twelfth / 12);
    cuts.push_back(whole.lastIndexOf("</plist>") + 3);
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        UseLibrary(QStringLiteral("library.xml"), whole.left(cut));
        const ImportOutcome outcome = ImportiTunes(ImportCaller::MenuCheckForChanges);
        EXPECT_TRUE(outcome.importRan);
        EXPECT_TRUE(outcome.importFailed);
        EXPECT_TRUE(itunes->lastError.contains(QStringLiteral("line"))) << itunes->lastError.toStdString();
        ASSERT_FALSE(boxes.Messages().isEmpty());
        EXPECT_TRUE(boxes.Messages().back().endsWith(itunes->lastError));
        EXPECT_EQ(Contents(), previous);
    }
    // Not XML at all, and a bad token in the middle.
    UseLibrary(QStringLiteral("library.xml"), "Not a library\n");
    EXPECT_TRUE(ImportiTunes().importFailed);
    QByteArray broken = whole;
    broken.replace(whole.indexOf("<key>Name</key>"), 5, "<ke y");
    UseLibrary(QStringLiteral("library.xml"), broken);
    EXPECT_TRUE(ImportiTunes().importFailed);
    EXPECT_EQ(Contents(), previous);
    // The file whole again imports.
    UseLibrary(QStringLiteral("library.xml"), whole);
    EXPECT_FALSE(ImportiTunes().importFailed);
    EXPECT_EQ(Contents(), previous);
}

// An import fills the tables without their look-up indexes and builds them at its end: the
// schema is then the one a new file has, and a failed import leaves it so too.
TEST_F(iTunesFileSource, AnImportLeavesTheSchemaOfANewFile) {
    const std::string schema = "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name";
    const std::vector<std::string> fresh = Rows(schema);
    ASSERT_EQ(Rows("SELECT count(*) FROM sqlite_schema WHERE name = 'Tracks_PersistentID'"),
              std::vector<std::string>{"1"});
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    const QByteArray whole = ReadFile(FilePath(QStringLiteral("itunes.xml")));
    UseLibrary(QStringLiteral("library.xml"), whole);
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    EXPECT_EQ(Rows(schema), fresh);
    UseLibrary(QStringLiteral("library.xml"), whole.left(whole.size() / 2));
    ASSERT_TRUE(ImportiTunes(ImportCaller::MenuCheckForChanges).importFailed);
    EXPECT_EQ(Rows(schema), fresh);
}

// An import writes the whole library into the log, a write-back a page or two: each then copies
// the log into the file and empties it. The log never stays as large as the library while the
// program runs, and a copy of the file alone is the library.
TEST_F(iTunesFileSource, AnImportAndAWriteBackLeaveTheLibraryInTheFileAlone) {
    const auto logEmptied = [log = databasePath() + QStringLiteral("-wal")] {
        return testsupport::WaitUntil([&] { return QFileInfo(log).size() == 0; }, std::chrono::seconds(30));
    };
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    UseLibrary(QStringLiteral("library.xml"), ReadFile(FilePath(QStringLiteral("itunes.xml"))));
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    EXPECT_TRUE(logEmptied());
    EXPECT_EQ(Contents(CopyOfTheFileAlone()), Contents());

    ASSERT_TRUE(SongTrackRows(opened.database).WriteLong(101, TrackLongColumn::BPM, 128000));
    EXPECT_TRUE(logEmptied());
    EXPECT_EQ(Contents(CopyOfTheFileAlone()), Contents());
    EXPECT_EQ(Rows("SELECT BPM FROM Tracks WHERE UniqueID = 101"), std::vector<std::string>{"128000"});
}

// What a writer throws halfway through the file leaves the parser and fails the import whole.
TEST_F(iTunesFileSource, AWriterThatThrowsFailsTheImportWhole) {
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    itunes->LibraryFile = FolderItem(FilePath(QStringLiteral("itunes.xml")));
    ASSERT_FALSE(ImportiTunes().importFailed);
    const std::vector<std::string> previous = Contents();
    EXPECT_EQ(ImportThrowingAt(3), 3);
    ASSERT_FALSE(boxes.Messages().isEmpty());
    EXPECT_TRUE(boxes.Messages().back().endsWith(QStringLiteral("the disk is full")));
    EXPECT_EQ(Contents(), previous);
}

// A library of many blocks is parsed ahead of the writers: it imports whole, a writer that
// throws while later blocks are being parsed stops the parse, and so does the end of the tracks
// when only they are wanted. A parse takes over what was read ahead for it.
TEST_F(iTunesFileSource, ALibraryOfManyBlocksImportsWholeOrStopsWhereItIsTold) {
    constexpr int kManyTracks = 9000;
    QByteArray tracks;
    const QByteArray comment(600, 'c');
    for (int id = 1; id <= kManyTracks; ++id)
        tracks +=
            QStringLiteral("\t\t<key>%1</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>%1</integer>\n"
                           "\t\t\t<key>Persistent ID</key><string>%2</string>\n")
                .arg(id)
                .arg(id, 16, 16, QLatin1Char('0'))
                .toUtf8() +
            "\t\t\t<key>Comments</key><string>" + comment + "</string>\n\t\t</dict>\n";
    QByteArray entries;
    for (int id = kManyTracks; id >= 1; id -= 3)
        entries +=
            "\t\t\t\t<dict><key>Track ID</key><integer>" + QByteArray::number(id) + "</integer></dict>\n";
    const QByteArray library = PlistDocument(
        "\t<key>Tracks</key>\n\t<dict>\n" + tracks +
        "\t</dict>\n\t<key>Playlists</key>\n\t<array>\n\t\t<dict>\n"
        "\t\t\t<key>Name</key><string>Set</string>\n\t\t\t<key>Playlist ID</key><integer>7</integer>\n"
        "\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n" +
        entries + "\t\t\t</array>\n\t\t</dict>\n\t</array>\n");
    ASSERT_GT(library.size(), 6 << 20);
    UseLibrary(QStringLiteral("library.xml"), library);
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    EXPECT_EQ(Rows("SELECT count(*), min(UniqueID), max(UniqueID) FROM Tracks"),
              std::vector<std::string>{"9000|1|9000"});
    // The playlist "Set"; the file has no master, so the import adds one of every track.
    EXPECT_EQ(Rows("SELECT count(*), max(PlaylistIndex) FROM PlaylistTracks WHERE PlaylistUniqueIDPtr = 7"),
              std::vector<std::string>{"3000|3000"});
    EXPECT_EQ(Rows("SELECT TrackUniqueIDPtr FROM PlaylistTracks WHERE PlaylistUniqueIDPtr = 7 AND "
                   "PlaylistIndex = 3000"),
              std::vector<std::string>{"3"});
    const std::vector<std::string> previous = Contents();

    EXPECT_EQ(ImportThrowingAt(2000), 2000);
    EXPECT_EQ(Contents(), previous);

    struct Counting : iTunesBaseLibrary {
        Counting() : iTunesBaseLibrary(LibrarySourceKind::DroppediTunesXML) {}
        int tracks = 0;
        int playlists = 0;
        std::unique_ptr<iBaseTrack> NewiTrackObject() override {
            ++tracks;
            return iTunesBaseLibrary::NewiTrackObject();
        }
        std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override {
            ++playlists;
            return iTunesBaseLibrary::NewiPlaylistObject();
        }
    } counting;
    // Read ahead, nothing reaches the source before the parse, which then delivers it all.
    counting.LibraryFile = itunes->LibraryFile;
    counting.ReadAhead();
    EXPECT_EQ(counting.tracks, 0);
    ASSERT_TRUE(counting.ParseLibrary(false, false, false)) << counting.lastError.toStdString();
    EXPECT_EQ(counting.tracks, kManyTracks);
    EXPECT_EQ(counting.playlists, 1);

    // What follows the start of the playlists is never read: here it is not even XML. What was
    // read ahead for a whole parse is dropped by a parse told to stop there.
    const qsizetype playlistsAt = library.indexOf("<key>Playlists</key>");
    UseLibrary(QStringLiteral("tracks only.xml"),
               library.left(playlistsAt) + "<key>Playlists</key>\n\t<array>\n" + QByteArray(3 << 20, '<'));
    counting.LibraryFile = itunes->LibraryFile;
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead);
        counting.tracks = counting.playlists = 0;
        if (readAhead)
            counting.ReadAhead();
        ASSERT_TRUE(counting.ParseLibrary(false, true, false)) << counting.lastError.toStdString();
        EXPECT_EQ(counting.tracks, kManyTracks);
        EXPECT_EQ(counting.playlists, 0);
    }
}

// What was read ahead for an import that fails before its parse is dropped: the file is closed.
TEST_F(iTunesFileSource, ReadingAheadWithoutAParseLeavesTheFileClosed) {
    UseLibrary(QStringLiteral("library.xml"), PlistDocument("\t<key>Tracks</key>\n\t<dict>\n\t</dict>\n"));
    const QString file = itunes->LibraryFile.AbsolutePath();
    itunes->ReadAhead();
    EXPECT_EQ(OpenDescriptorsOn(file), 1);
    itunes->DropReadAhead();
    EXPECT_EQ(OpenDescriptorsOn(file), 0);
    itunes->ReadAhead();
    ASSERT_TRUE(itunes->ParseLibrary(false, false, false)) << itunes->lastError.toStdString();
    EXPECT_EQ(OpenDescriptorsOn(file), 0);
}

TEST_F(iTunesFileSource, TheMarkTellsAChangedFileFromAnUnchangedOne) {
    const QByteArray library = PlistDocument("\t<key>Library Persistent ID</key><string>X</string>\n"
                                             "\t<key>Tracks</key>\n\t<dict>\n\t</dict>\n");
    itunes->LibraryFile = FolderItem(FilePath(QStringLiteral("library.xml")));
    EXPECT_FALSE(itunes->FileHasChangedSinceLastSuccessfulParse()) << "no file";
    UseLibrary(QStringLiteral("library.xml"), library);
    SetModified(FilePath(QStringLiteral("library.xml")), 1700000000, 123456789);
    EXPECT_TRUE(itunes->FileHasChangedSinceLastSuccessfulParse()) << "never imported";
    EXPECT_EQ(ImportiTunes(ImportCaller::MenuCheckForChanges), (ImportOutcome{true, true, false, false}));
    EXPECT_EQ(opened.database->GetLibraryFileLastSuccessfulParse(),
              QStringLiteral("2023-11-14T22:13:20.123456789Z %1").arg(library.size()));
    EXPECT_FALSE(itunes->FileHasChangedSinceLastSuccessfulParse());
    EXPECT_EQ(ImportiTunes(ImportCaller::MenuCheckForChanges), (ImportOutcome{false, false, false, false}));

    // A change of locale is no change; a rewrite within the same second is one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(itunes->FileHasChangedSinceLastSuccessfulParse());
    QLocale::setDefault(QLocale::c());
    SetModified(FilePath(QStringLiteral("library.xml")), 1700000000, 123456790);
    EXPECT_TRUE(itunes->FileHasChangedSinceLastSuccessfulParse());
    ASSERT_FALSE(ImportiTunes(ImportCaller::MenuCheckForChanges).importFailed);
    EXPECT_FALSE(itunes->FileHasChangedSinceLastSuccessfulParse());
    UseLibrary(QStringLiteral("library.xml"), library + "\n");
    SetModified(FilePath(QStringLiteral("library.xml")), 1700000000, 123456790);
    EXPECT_TRUE(itunes->FileHasChangedSinceLastSuccessfulParse()) << "same time, another size";

    // A deleted file: unchanged, and the driver reports it missing without parsing.
    QFile::remove(FilePath(QStringLiteral("library.xml")));
    EXPECT_FALSE(itunes->FileHasChangedSinceLastSuccessfulParse());
    EXPECT_EQ(ImportiTunes(), (ImportOutcome{false, false, true, false}));
}

// A file over 2 GiB (sparse here, and no library) still gives the bar a positive maximum.
TEST_F(iTunesFileSource, TheProgressOfAFileOver2GiBIsScaled) {
    struct Watching : RecordingiTunesSource {
        int maximumAtClose = 0;
        void LibraryClose() override {
            maximumAtClose = AppProgressWindow::Instance()->ActionProgressBar()->Maximum();
            RecordingiTunesSource::LibraryClose();
        }
    };
    UseLibrary(QStringLiteral("huge.xml"), QByteArray());
    QFile huge(FilePath(QStringLiteral("huge.xml")));
    ASSERT_TRUE(huge.resize(qint64(3) << 30));
    auto watching = std::make_shared<Watching>();
    watching->SetSongDatabase(opened.database);
    watching->LibraryFile = itunes->LibraryFile;
    EXPECT_TRUE(watching->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed);
    EXPECT_EQ(watching->maximumAtClose, (qint64(3) << 30) >> 1);
    EXPECT_TRUE(watching->lastError.contains(QStringLiteral("line 1"))) << watching->lastError.toStdString();
}

// A well-formed document that is not a library, put where the library is or chosen in the
// iTunes pane, is refused before the tables are touched: the library, what the decks analysed
// and the library's identity all stay.
TEST_F(iTunesFileSource, ADocumentThatIsNoLibraryIsRefusedAndKeepsEverything) {
    QDir().mkpath(path("fixtures"));
    WriteLibraryLayouts(path("fixtures"));
    const QByteArray whole = ReadFile(FilePath(QStringLiteral("itunes.xml")));
    UseLibrary(QStringLiteral("library.xml"), whole);
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    SongTrackRows rows(opened.database);
    for (uint32_t id : {101u, 104u}) {
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::BPM, 128000));
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::AutoGain, 90));
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::StartPoint, 1200));
    }
    const std::vector<std::string> analysed = Contents();
    const QString identity = ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID;
    ASSERT_EQ(identity, QStringLiteral("0123456789ABCDEF"));

    const QByteArray notLibraries[] = {
        "<html><body>hello</body></html>",
        "<plist><dict/></plist>",
        "<plist version=\"1.0\"><array><dict><key>Tracks</key><dict/></dict></array></plist>",
        "<plist><string>Tracks</string></plist>",
        "<plist/>",
        PlistDocument("\t<key>Library Persistent ID</key><string>FFFFFFFFFFFFFFFF</string>\n"
                      "\t<key>Tracks</key><array/>\n"),
        PlistDocument("\t<key>Playlists</key><array><dict><key>Playlist ID</key><integer>1</integer>"
                      "</dict></array>\n"),
    };
    for (const ImportCaller caller :
         {ImportCaller::MenuCheckForChanges, ImportCaller::PreferencesNewLibraryFile}) {
        for (const QByteArray& document : notLibraries) {
            SCOPED_TRACE(document.toStdString());
            UseLibrary(QStringLiteral("library.xml"), document);
            const ImportOutcome outcome = ImportiTunes(caller);
            EXPECT_TRUE(outcome.importRan);
            EXPECT_TRUE(outcome.importFailed);
            EXPECT_TRUE(itunes->lastError.startsWith(QStringLiteral("The file is not an iTunes library")))
                << itunes->lastError.toStdString();
            ASSERT_FALSE(boxes.Messages().isEmpty());
            EXPECT_TRUE(boxes.Messages().back().startsWith(QStringLiteral("Unable to parse Library file")));
            EXPECT_TRUE(boxes.Messages().back().endsWith(itunes->lastError));
            EXPECT_EQ(Contents(), analysed);
            EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, identity);
        }
    }
    // The library back: the values analysed where it gives none are still there.
    UseLibrary(QStringLiteral("library.xml"), whole);
    ASSERT_FALSE(ImportiTunes().importFailed);
    EXPECT_EQ(Rows("SELECT UniqueID, BPM, AutoGain, StartPoint FROM Tracks WHERE UniqueID IN (101, 104) "
                   "ORDER BY UniqueID"),
              (std::vector<std::string>{"101|128000|90|1500", "104|99500|90|1200"}));
}

TEST_F(iTunesFileSource, ThePersistentIDReachesThePreferences) {
    UseLibrary(QStringLiteral("library.xml"),
               PlistDocument("\t<key>Library Persistent ID</key><string>5A5A5A5A5A5A5A5A</string>\n"
                             "\t<key>Tracks</key>\n\t<dict>\n\t</dict>\n"));
    ASSERT_FALSE(ImportiTunes().importFailed) << itunes->lastError.toStdString();
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QStringLiteral("5A5A5A5A5A5A5A5A"));
    EXPECT_EQ(itunes->GetLibraryPersistentID(), QStringLiteral("5A5A5A5A5A5A5A5A"));
}

// The music folder: XDG_MUSIC_DIR from the environment wins over user-dirs.dirs.
TEST_F(iTunesFileSource, TheMusicFolderOfTheEnvironmentWinsOverUserDirs) {
    struct Restore {
        const char* name;
        std::optional<QByteArray> value;
        explicit Restore(const char* n)
            : name(n), value(qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt) {}
        ~Restore() {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    } config("XDG_CONFIG_HOME"), music("XDG_MUSIC_DIR");
    const QString fromFile = path("from file"), fromEnvironment = path("from environment");
    for (const QString& folder : {fromFile, fromEnvironment}) {
        QDir().mkpath(folder + QStringLiteral("/iTunes"));
        WriteFile(folder + QStringLiteral("/iTunes/iTunes Music Library.xml"), "<plist/>");
    }
    QDir().mkpath(path("config"));
    WriteFile(path("config") + QStringLiteral("/user-dirs.dirs"),
              "XDG_MUSIC_DIR=\"" + QFile::encodeName(fromFile) + "\"\n");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    qunsetenv("XDG_MUSIC_DIR");
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(),
              fromFile + QStringLiteral("/iTunes/iTunes Music Library.xml"));
    qputenv("XDG_MUSIC_DIR", QFile::encodeName(fromEnvironment));
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(),
              fromEnvironment + QStringLiteral("/iTunes/iTunes Music Library.xml"));
    // A relative path is no folder to trust: the file's stands.
    qputenv("XDG_MUSIC_DIR", "Music");
    EXPECT_EQ(iTunesFileReadLibrary::StandardLibraryFile().AbsolutePath(),
              fromFile + QStringLiteral("/iTunes/iTunes Music Library.xml"));
}

TEST(ModiTunes, DisplayPathIsTheAbsolutePath) {
    EXPECT_EQ(ModiTunes::DisplayPath(FolderItem()), QString());
    EXPECT_EQ(
        ModiTunes::DisplayPath(FolderItem(QStringLiteral("/home/dj/Music/iTunes/iTunes Music Library.xml"))),
        QStringLiteral("/home/dj/Music/iTunes/iTunes Music Library.xml"));
    EXPECT_EQ(ModiTunes::DisplayPath(FolderItem(QStringLiteral("/"))), QStringLiteral("/"));
}

TEST(ModiTunes, PlaylistDisplayTypes) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0},  {6, 0},  {7, 2}, {8, 2},
                                         {9, 1}, {10, 2}, {11, 2}, {-1, 2}};
    for (const auto& [type, display] : cases)
        EXPECT_EQ(ModiTunes::GetiTunesPlaylistDisplayType(type), display) << type;
}

} // namespace
