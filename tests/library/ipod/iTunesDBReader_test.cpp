// The iTunesDB reader on files libgpod wrote (every field of the tables arrives in the song
// database) and on hand-made malformed files (each fails at once with a reason, keeps the
// previous import and leaves no descriptor open).
#include "iPodFixtures.h"

#include <QUrl>
#include <filesystem>

namespace {

using namespace ipodtest;

// The descriptors of this process open on `file` (a file or a folder).
int DescriptorsOn(const QString& file) {
    // Links under /proc/self/fd give resolved absolute paths, so the wanted path is resolved too,
    // or a symlink in a temporary folder's path would hide every match. The weak form also accepts
    // a path that does not exist.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file.toStdString());
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can be gone between the listing and the reading of its link. With the error
        // code such an entry is skipped instead of throwing out of the test.
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // Only an exact path counts: a descriptor on a file inside a folder is not counted for the
        // folder. The tests therefore add the counts for the database file and the volume.
        if (!error && target == wanted)
            ++count;
    }
    return count;
}

// Header fields from offset 12 on, as 32-bit values at their offsets.
QByteArray Fields(std::initializer_list<std::pair<int, int32_t>> values) {
    // The size is found first, because the pairs may reach any offset. {12, 1}, {16, 7}, {40,
    // 1000} gives end = 44, so a 44-byte block with zeros between the fields; an empty list stays
    // at 12 and returns nothing.
    int end = 12;
    for (const auto& [offset, value] : values)
        end = std::max(end, offset + 4);
    QByteArray block(end, '\0');
    for (const auto& [offset, value] : values)
        PutInt32(block, offset, value);
    // The first 12 bytes (tag, header length, and total or count) are not part of the result, so
    // callers can use offsets counted from the atom's start. The 44-byte example returns 32 bytes.
    return block.mid(12);
}

// One track (ID 7, "One"), a data set of type 3, one playlist ("List") holding the track;
// library ID 255.
QByteArray SmallDatabase(const QByteArray& trackTitle = Utf16(QStringLiteral("One"))) {
    // Offset 12 counts the data objects, here the title alone; 16 is the track ID and 40 the
    // duration in milliseconds.
    const QByteArray track =
        Atom("mhit", 156, -1, Fields({{12, 1}, {16, 7}, {40, 1000}}), StringObject(1, trackTitle));
    // For a list atom ("mhlt", "mhlp") the word at offset 8 is the number of entries, hence the 1;
    // the atoms given -1 carry their total length there.
    const QByteArray tracks = Atom("mhsd", 96, -1, Fields({{12, 1}}), Atom("mhlt", 92, 1, {}, track));
    // The body is no atom at all. The import can succeed only if the reader steps over this data
    // set by its total length without looking inside.
    const QByteArray other = Atom("mhsd", 96, -1, Fields({{12, 3}}), QByteArray(20, 'x'));
    // Offset 24 names the member by track ID, so it must match the 7 given to the track above.
    const QByteArray item = Atom("mhip", 76, -1, Fields({{24, 7}}));
    // Offset 12 counts the data objects and 16 the items, which follow the name. 0x2B at offset 28
    // is the low half of the persistent ID and comes out as 000000000000002B.
    const QByteArray playlist = Atom("mhyp", 108, -1, Fields({{12, 1}, {16, 1}, {28, 0x2B}}),
                                     StringObject(1, Utf16(QStringLiteral("List"))) + item);
    const QByteArray playlists = Atom("mhsd", 96, -1, Fields({{12, 2}}), Atom("mhlp", 92, 1, {}, playlist));
    // The order matters to the malformed cases: the second "mhsd" is the one passed over, and the
    // first "mhod" is the track's title.
    return Atom("mhbd", 104, -1, Fields({{20, 3}, {72, 255}}), tracks + other + playlists);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class iTunesDBReader : public iPodSourceTest {};

TEST_F(iTunesDBReader, EveryFieldFromALibgpodDatabaseArrives) {
    // Only the first track's file is made. The second track names F01/GONE.mp3, which stays absent
    // so that the blank location is tested too.
    WriteFile(volumePath() + QStringLiteral("/iPod_Control/Music/F00/ABCD.mp3"), "audio");
    std::vector<GivenTrack> tracks(3);
    // The values go by position, in the order of GivenTrack: rating 80, length 245000, number 3,
    // count 12, year 1999, volume 40, start 1500, BPM 120, then the texts from location to
    // grouping.
    tracks[0] = {QStringLiteral("00000001FFFFFFFF"),
                 80,
                 245000,
                 3,
                 12,
                 1999,
                 40,
                 1500,
                 120,
                 QStringLiteral(":iPod_Control:Music:F00:ABCD.mp3"),
                 QStringLiteral("Rock & Roll"),
                 QStringLiteral("The Stones"),
                 QStringLiteral("Café Tacvba"),
                 QStringLiteral("Rock"),
                 QStringLiteral("MPEG audio file"),
                 QStringLiteral("Warm up\r\nset [BPM]128.5[/BPM]"),
                 QStringLiteral("Jagger"),
                 QStringLiteral("Peak")};
    // The zero start time is expected back as -1, and the BPM of 99 as 99000, since the database
    // holds thousandths. The empty texts are left unset by the writer.
    tracks[1] = {QStringLiteral("FEDCBA9876543210"),
                 100,
                 180000,
                 0,
                 0,
                 2008,
                 -20,
                 0,
                 99,
                 QStringLiteral(":iPod_Control:Music:F01:GONE.mp3"),
                 QStringLiteral("東京 Nights"),
                 QStringLiteral("Sigur Rós"),
                 {},
                 {},
                 QStringLiteral("AAC audio file"),
                 {},
                 {},
                 {}};
    // Everything but the ID keeps its default, which shows what a track without texts or numbers
    // becomes.
    tracks[2] = {QStringLiteral("0000000000000001")};
    // Members are indexes into the tracks above. "Warm-up" lists {2, 0, 0}, so both an order
    // unlike the library's and a repeated track have to survive. The short ID B2 must come back
    // padded to 16 digits.
    const std::vector<GivenPlaylist> playlists{
        {QStringLiteral("master"), QStringLiteral("A000000000000001"), QStringLiteral("MYIPOD"), {0, 1, 2}},
        {QStringLiteral("plain"), QStringLiteral("B2"), QStringLiteral("Warm-up"), {2, 0, 0}},
        {QStringLiteral("podcast"), QStringLiteral("C3"), QStringLiteral("Podcasts"), {1}},
        {QStringLiteral("smart"), QStringLiteral("D4"), QStringLiteral("Top Rated"), {0}},
    };
    const std::vector<int> ids =
        WriteiTunesDB(databaseFile(), QStringLiteral("123456789ABCDEF"), tracks, playlists);
    // Stops the test here if IDs are missing, as the lambda below indexes the vector unchecked.
    ASSERT_EQ(ids.size(), 3u);
    const ImportOutcome outcome = ImportiPod();
    ASSERT_FALSE(outcome.importFailed) << ipod->lastError.toStdString();

    // The colon-separated path has to arrive as a fully encoded file URL below the volume's
    // folder.
    const std::string file =
        QUrl::fromLocalFile(volumePath() + QStringLiteral("/iPod_Control/Music/F00/ABCD.mp3"))
            .toEncoded(QUrl::FullyEncoded)
            .toStdString();
    // libgpod picks the track IDs itself, so the expected rows are built from what the writer
    // reported.
    const auto id = [&ids](size_t index) { return std::to_string(ids[index]); };
    // The tempo tag in the comments replaces the header's 120; a volume adjustment of 40 is the
    // auto gain 107, one of -20 is not known (-1); a missing file leaves the location blank.
    EXPECT_EQ(Rows("SELECT UniqueID, Title, Artist, Album, Grouping, Genre, Kind, Composer, Duration,"
                   " StartPoint, TrackNumber, TrackCount, Year, BPM, AutoGain, MyRating, PersistentID,"
                   " Location FROM Tracks ORDER BY rowid"),
              (std::vector<std::string>{
                  id(0) +
                      "|Rock & Roll|The Stones|Café Tacvba|Peak|Rock|MPEG audio file|Jagger|245000|1500|3|12|"
                      "1999|128500|107|80|00000001FFFFFFFF|" +
                      file,
                  id(1) + "|東京 Nights|Sigur Rós||||AAC audio file||180000|-1|0|0|2008|99000|-1|100|"
                          "FEDCBA9876543210|",
                  id(2) + "||||||||0|-1|0|0|0|0|-1|0|0000000000000001|",
              }));
    // The tempo tag is cut out along with the space before it, and the CR LF pair becomes a single
    // line feed.
    EXPECT_EQ(Rows("SELECT Comments FROM Tracks ORDER BY rowid LIMIT 1"),
              (std::vector<std::string>{"Warm up\nset"}));
    // Playlist IDs by position; master 0, podcasts 5, smart 10, ordinary 11. libgpod's further
    // data sets (podcasts again, albums, smart playlists) are passed over.
    EXPECT_EQ(
        Rows("SELECT UniqueID, PlaylistName, PlaylistTypeID, PersistentID FROM Playlists ORDER BY rowid"),
        (std::vector<std::string>{
            "0|MYIPOD|0|A000000000000001",
            "1|Warm-up|11|00000000000000B2",
            "2|Podcasts|5|00000000000000C3",
            "3|Top Rated|10|00000000000000D4",
        }));
    // PlaylistIndex counts from 1 within each playlist, and the repeated track gets a row for each
    // appearance.
    EXPECT_EQ(
        Rows(
            "SELECT PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex FROM PlaylistTracks ORDER BY rowid"),
        (std::vector<std::string>{
            "0|" + id(0) + "|1",
            "0|" + id(1) + "|2",
            "0|" + id(2) + "|3",
            "1|" + id(2) + "|1",
            "1|" + id(0) + "|2",
            "1|" + id(0) + "|3",
            "2|" + id(1) + "|1",
            "3|" + id(0) + "|1",
        }));
    // The library ID libgpod keeps at offset 72, without leading zeros.
    const QByteArray written = librarytest::FileBytes(databaseFile());
    // The ID is little-endian, so the bytes are taken from 79 down to 72. The cast to uint8_t
    // keeps a byte of 0x80 or more from being sign-extended over the digits already gathered.
    uint64_t libraryID = 0;
    for (int at = 7; at >= 0; --at)
        libraryID = (libraryID << 8) | uint8_t(written[72 + at]);
    EXPECT_EQ(ipod->GetLibraryPersistentID(), QString::number(libraryID, 16).toUpper());
    EXPECT_EQ(DescriptorsOn(databaseFile()) + DescriptorsOn(volumePath()), 0);
}

TEST_F(iTunesDBReader, MalformedFilesFailAtOnceWithAReason) {
    const QByteArray good = SmallDatabase();
    WriteFile(databaseFile(), good);
    ASSERT_FALSE(ImportiPod().importFailed) << ipod->lastError.toStdString();
    EXPECT_EQ(ipod->GetLibraryPersistentID(), QStringLiteral("FF"));
    // Every failed import below is compared with this snapshot, so a table emptied or half filled
    // by a failure shows up.
    const std::vector<std::string> previous = Contents();
    ASSERT_EQ(Rows("SELECT UniqueID, Title, Duration FROM Tracks"), (std::vector<std::string>{"7|One|1000"}));
    ASSERT_EQ(Rows("SELECT UniqueID, PlaylistName, PersistentID FROM Playlists"),
              (std::vector<std::string>{"0|List|000000000000002B"}));

    // Finds the tag's occurrence number `which`, counted from 0, in the intact file; at("mhsd", 1)
    // is the second data set. Offsets hold for the altered copies as well, because those keep
    // their length.
    const auto at = [&good](const char* tag, int which = 0) {
        qsizetype found = -1;
        for (int n = 0; n <= which; ++n)
            found = good.indexOf(tag, found + 1);
        return found;
    };
    // One 32-bit word to overwrite at an absolute offset, and a piece of the error text that must
    // result.
    struct Case {
        const char* name;
        qsizetype offset;
        int32_t value;
        const char* reason;
    };
    // Offset 4 of an atom is its header length, offset 8 its total or count. The total of -100
    // matters because stepping by it would move backwards, and the huge counts because looping or
    // reserving by them would not end at once.
    const Case cases[] = {
        {"a header length under 12", at("mhit") + 4, 8, "\"mhit\" at byte"},
        {"a header too short for its fields", at("mhit") + 4, 100, "shorter than 124"},
        {"a header past the end", at("mhit") + 4, 1 << 30, "\"mhit\" at byte"},
        {"a total past the end", at("mhbd") + 8, 1 << 30, "runs past the end"},
        {"a negative total on a data set passed over", at("mhsd", 1) + 8, -100, "shorter than its header"},
        {"a total below its header", at("mhsd", 1) + 8, 50, "shorter than its header"},
        {"a track count of 2^31", at("mhlt") + 8, INT32_MIN, "cannot fit"},
        {"a track count of 2^31 - 1", at("mhlt") + 8, INT32_MAX, "cannot fit"},
        {"a data-set count beyond the file", at("mhbd") + 20, 1 << 30, "cannot fit"},
        {"a data-object count beyond the file", at("mhit") + 12, 1 << 28, "cannot fit"},
        {"a playlist-item count beyond the file", at("mhyp") + 16, 1 << 28, "cannot fit"},
        {"a string past its object", at("mhod") + 28, 1000, "runs past its object"},
        {"a negative string length", at("mhod") + 28, -2, "runs past its object"},
        {"a data object shorter than its string's place", at("mhod") + 8, 20, "at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the intact bytes each time leaves exactly one wrong word per case.
        QByteArray bad = good;
        PutInt32(bad, c.offset, c.value);
        WriteFile(databaseFile(), bad);
        const ImportOutcome outcome = ImportiPod();
        EXPECT_TRUE(outcome.importFailed);
        EXPECT_TRUE(ipod->lastError.contains(QLatin1String(c.reason))) << ipod->lastError.toStdString();
        EXPECT_EQ(Contents(), previous);
        EXPECT_EQ(DescriptorsOn(databaseFile()) + DescriptorsOn(volumePath()), 0);
    }
    // A wrong tag at every depth.
    for (const char* tag : {"mhbd", "mhsd", "mhlt", "mhit", "mhod", "mhlp", "mhyp", "mhip"}) {
        SCOPED_TRACE(tag);
        QByteArray bad = good;
        // The replacement is also four bytes long, so lengths and offsets stay true and the tag is
        // the only thing wrong.
        bad.replace(at(tag), 4, "mhzz");
        WriteFile(databaseFile(), bad);
        EXPECT_TRUE(ImportiPod().importFailed);
        // The message must give the place as well as the tag; for "mhbd", the file's first atom,
        // that is byte 0.
        EXPECT_TRUE(
            ipod->lastError.startsWith(QStringLiteral("Expected \"%1\" at byte %2").arg(tag).arg(at(tag))))
            << ipod->lastError.toStdString();
        EXPECT_EQ(Contents(), previous);
        EXPECT_EQ(DescriptorsOn(databaseFile()) + DescriptorsOn(volumePath()), 0);
    }
    // Cut short anywhere.
    for (const qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(11), qsizetype(50), at("mhit") + 20,
                                at("mhod") + 41, at("mhyp") + 5, good.size() - 1}) {
        SCOPED_TRACE(cut);
        // The lengths in the remaining bytes still describe the whole file, so they point past the
        // new end. A cut of 0 leaves an empty file.
        WriteFile(databaseFile(), good.left(cut));
        EXPECT_TRUE(ImportiPod().importFailed);
        EXPECT_FALSE(ipod->lastError.isEmpty());
        EXPECT_EQ(Contents(), previous);
        EXPECT_EQ(DescriptorsOn(databaseFile()) + DescriptorsOn(volumePath()), 0);
    }
    // Whole again, the file imports.
    WriteFile(databaseFile(), good);
    EXPECT_FALSE(ImportiPod().importFailed);
    // Equal contents also show that importing again replaces the earlier rows and does not add to
    // them.
    EXPECT_EQ(Contents(), previous);
}

TEST_F(iTunesDBReader, MalformedTextBecomesReplacementCharacters) {
    // Five bytes: two whole UTF-16 units and a stray one. Bad text does not fail the import, and
    // the stray byte turns into U+FFFD, which is EF BF BD in UTF-8.
    QByteArray oddLength = Utf16(QStringLiteral("Ab")) + 'c';
    WriteFile(databaseFile(), SmallDatabase(oddLength));
    ASSERT_FALSE(ImportiPod().importFailed) << ipod->lastError.toStdString();
    EXPECT_EQ(Rows("SELECT Title FROM Tracks"), (std::vector<std::string>{"Ab\xEF\xBF\xBD"}));

    struct Case {
        QByteArray utf16;
        QString text;
    };
    const QChar replacement = QChar::ReplacementCharacter;
    // Lengths are passed explicitly because some inputs contain a zero byte. The pair D83D DCB5
    // gives 0x10000 + (0x3D << 10) + 0xB5 = 0x1F4B5. A lone surrogate costs one replacement
    // character and must not swallow the letter after it.
    const Case cases[] = {
        {{}, {}},
        {Utf16(QStringLiteral("Café")), QStringLiteral("Café")},
        {QByteArray("\x3D\xD8\xB5\xDC", 4), QString::fromUtf8("\xF0\x9F\x92\xB5")},   // a surrogate pair
        {QByteArray("\x3D\xD8", 2), QString(replacement)},                            // high alone at the end
        {QByteArray("\x3D\xD8\x41\x00", 4), QString(replacement) + QLatin1Char('A')}, // high before a letter
        {QByteArray("\xB5\xDC\x41\x00", 4), QString(replacement) + QLatin1Char('A')}, // low alone
        {QByteArray("\x41", 1), QString(replacement)},                                // one byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(iPodBaseLibrary::ConvertUTF16LEtoUTF8(c.utf16), c.text) << c.utf16.toHex().toStdString();
}

TEST_F(iTunesDBReader, IdentifiersAsText) {
    // A negative number is shown as its 32 bits, not widened to 64.
    EXPECT_EQ(iPodBaseLibrary::PadHex(-1, 8), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(iPodBaseLibrary::PadHex(10, 4), QStringLiteral("000A"));
    EXPECT_EQ(iPodBaseLibrary::PadHex(0, 8), QStringLiteral("00000000"));
    // The width is a minimum: longer numbers are not cut.
    EXPECT_EQ(iPodBaseLibrary::PadHex(0x1234, 2), QStringLiteral("1234"));
    // At most 16 zeros are put in front, so a width of 40 yields 17 characters.
    EXPECT_EQ(iPodBaseLibrary::PadHex(1, 40), QString(16, QLatin1Char('0')) + QLatin1Char('1'));
    // The high half comes first, and a low half with its top bit set must not disturb it.
    EXPECT_EQ(iPodBaseLibrary::PersistentIDText(1, 0xFFFFFFFF), QStringLiteral("00000001FFFFFFFF"));
}

TEST_F(iTunesDBReader, ADatabaseWithoutDataSetsLeavesTheTablesEmpty) {
    // A header alone, with a data-set count of 0, is a valid empty library. Its ID was never set,
    // so it reads as a single "0" without padding.
    WriteFile(databaseFile(), Atom("mhbd", 104, -1, Fields({{20, 0}})));
    ASSERT_FALSE(ImportiPod().importFailed) << ipod->lastError.toStdString();
    EXPECT_TRUE(Rows("SELECT * FROM Tracks").empty());
    EXPECT_EQ(ipod->GetLibraryPersistentID(), QStringLiteral("0"));
}

} // namespace
