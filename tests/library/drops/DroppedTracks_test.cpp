// Tracks dropped from iTunes as its XML document: each playlist entry resolved by persistent ID
// against the library the document names, through the real reader and real song databases.
#include "DropFixture.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/SongTrackRows.h"
#include "library/drops/iTunesXMLDropLibrary.h"
#include "library/drops/iTunesXMLDropReader.h"

namespace {

using namespace droptest;

// Builds small iTunes documents, sends them through iTunesXMLDropReader by way of Drop, and
// compares the titles, their order and the owning library of the list that comes back. The
// libraries' persistent IDs start with different letters (A for iTunes, B for the iPod, C for the
// phone), so a title shows which library answered. A null list means the document was refused; a
// list with nothing after slot 0 means it was read but no entry resolved. Further tests check what
// a drop must leave alone: table rows, the kernel lock and the stored iTunes ID. The last test
// drives iTunesXMLDropLibrary by itself, without the fixture.
std::vector<DocumentTrack> TracksOf(char library, std::initializer_list<int> numbers) {
    std::vector<DocumentTrack> tracks;
    // No title is given here, so a title such as "iPod 3" in a result must have come from that
    // library's song database.
    for (const int n : numbers)
        tracks.push_back({n, PersistentID(library, n)});
    return tracks;
}

class DroppedTracks : public DropTest {
protected:
    std::shared_ptr<CDPlayerPlaylist> Drop(const QByteArray& document) {
        // A new reader for each document, so nothing a refused document left in a reader can reach
        // the next one.
        return iTunesXMLDropReader().ReadDroppedTracks(document);
    }
    // The SQL a look-up could have changed: every row of the three libraries.
    std::vector<std::string> AllRows() const {
        std::vector<std::string> rows = Dump();
        // These must match the names MakeDevice opens: "iPod library (" and the serial, for the
        // phone as well.
        for (const char* name : {"iPod library (POD)", "iPod library (PHONE)"}) {
            for (const std::string& row : librarytest::RawDatabase(databasePath(QString::fromLatin1(name)))
                                              .rows("SELECT * FROM Tracks"))
                rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(DroppedTracks, EntriesResolveInTheLibraryTheDocumentNames) {
    struct Case {
        const char* what;
        QByteArray libraryID;
        char letter;
        QStringList titles;
        std::function<std::shared_ptr<iBaseLibrary>()> library;
    };
    // The lower-case rows hold the match of library IDs to ignoring case. The phone's ID is digits
    // alone, so it has no such row.
    const Case cases[] = {
        {"the iTunes library",
         kiTunesID,
         'A',
         {"iTunes 3", "iTunes 1", "iTunes 2"},
         [this] { return itunes; }},
        {"the iTunes library, its ID in lower case",
         QByteArray(kiTunesID).toLower(),
         'A',
         {"iTunes 3", "iTunes 1", "iTunes 2"},
         [this] { return itunes; }},
        {"an iPod", kiPodID, 'B', {"iPod 3", "iPod 1", "iPod 2"}, [this] { return iPod; }},
        {"an iPod, in lower case",
         QByteArray(kiPodID).toLower(),
         'B',
         {"iPod 3", "iPod 1", "iPod 2"},
         [this] { return iPod; }},
        {"a phone", kPhoneID, 'C', {"iPhone 3", "iPhone 1", "iPhone 2"}, [this] { return phone; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The playlist order 3, 1, 2 differs from the track order 1, 2, 3, so a list built from
        // the document's tracks instead of its playlist entries would fail.
        const auto list = Drop(Document(c.libraryID, TracksOf(c.letter, {1, 2, 3}), {{3, 1, 2}}));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Titles(list), c.titles);
        EXPECT_EQ(list->CurrentTrackIndex, -1);
        EXPECT_EQ(list->Tracks[0], nullptr) << "index 0 holds nothing";
        // Entries count from 1, as slot 0 is kept null; starting at 0 would dereference that null.
        for (size_t i = 1; i < list->Tracks.size(); ++i) {
            EXPECT_EQ(list->Tracks[i]->myiLibrary, c.library());
            EXPECT_GT(list->Tracks[i]->UniqueID, 0u);
        }
        // The look-ups read one snapshot, given back with the drop.
        const auto rows = std::dynamic_pointer_cast<SongTrackRows>(c.library()->myiDatabase);
        ASSERT_NE(rows, nullptr);
        // Held only to the end of this pass of the loop, so the next Drop starts without the test
        // holding the lock.
        const KernelLockHolder lock;
        EXPECT_FALSE(rows->Database()->IsInTransaction());
    }
}

// The first library whose ID matches is the only one asked. An entry it does not know is left out
// rather than looked for in the next library with that ID.
TEST_F(DroppedTracks, TheiTunesLibraryIsAskedFirstThenTheiPodsThenThePhones) {
    // Every library carries the same ID; each track is known to the one its letter names.
    iPod->libraryID = QString::fromLatin1(kPhoneID);
    const QByteArray shared = kPhoneID;
    const auto document = Document(shared, {{1, PersistentID('B', 1)}, {2, PersistentID('C', 2)}}, {{1, 2}});
    // Iron rule at work: the iPod now answers to the phone's ID and comes first. It knows B1 but
    // not C2, and C2 is not fetched from the phone, though the phone has it.
    EXPECT_EQ(Titles(Drop(document)), QStringList{QStringLiteral("iPod 1")}) << "the iPod before the phone";
    ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID = QString::fromLatin1(kPhoneID);
    // The iTunes library now matches too, and it holds only A tracks, so both entries are left
    // out.
    EXPECT_TRUE(Titles(Drop(document)).isEmpty()) << "the iTunes library before any device";
    // A second iPod of the same ID is not asked either.
    ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID = QString::fromLatin1(kiTunesID);
    // Never given a song database, so it can match by ID but resolve nothing; falling through to
    // the other iPod would give "iPod 1".
    auto second = std::make_shared<DeviceSource>(LibrarySourceKind::iPod, QString::fromLatin1(kPhoneID));
    devices->iPods = {second, iPod};
    EXPECT_TRUE(Titles(Drop(document)).isEmpty()) << "the first iPod of the ID, though it has no database";
}

TEST_F(DroppedTracks, WhatCannotBeResolvedIsLeftOut) {
    struct Case {
        const char* what;
        QByteArray document;
        QStringList titles;
    };
    auto withNewTrack = TracksOf('A', {1, 2});
    withNewTrack.push_back({9, PersistentID('A', 9)}); // added to iTunes after the last import
    // An unresolved entry leaves no gap: 1, 9, 2 gives two titles side by side. Entry 4 fails
    // although the iTunes library has a track 4, because an entry is first turned into a
    // persistent ID through the document's own tracks. Repeats are kept, and an empty playlist
    // between two others adds nothing.
    const Case cases[] = {
        {"a library the program does not know",
         Document(QByteArray("FEDCBA9876543210"), TracksOf('A', {1, 2}), {{1, 2}}),
         {}},
        {"a track added after the last import",
         Document(QByteArray(kiTunesID), withNewTrack, {{1, 9, 2}}),
         {"iTunes 1", "iTunes 2"}},
        {"an entry naming no track of the document",
         Document(QByteArray(kiTunesID), TracksOf('A', {1}), {{1, 4}}),
         {"iTunes 1"}},
        {"a track of another library",
         Document(QByteArray(kiTunesID), {{1, PersistentID('B', 1)}}, {{1}}),
         {}},
        {"a track no entry names",
         Document(QByteArray(kiTunesID), TracksOf('A', {1, 2}), {{2}}),
         {"iTunes 2"}},
        {"an entry twice",
         Document(QByteArray(kiTunesID), TracksOf('A', {1, 2}), {{2, 1, 2}}),
         {"iTunes 2", "iTunes 1", "iTunes 2"}},
        {"several playlists, one after the other",
         Document(QByteArray(kiTunesID), TracksOf('A', {1, 2, 3}), {{3}, {}, {1, 2}}),
         {"iTunes 3", "iTunes 1", "iTunes 2"}},
        {"no library persistent ID while the iTunes library has one",
         Document(std::nullopt, TracksOf('A', {1}), {{1}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = Drop(c.document);
        // Needed before Titles, which turns a null list into an empty one and would hide a refused
        // document in the rows that expect no titles.
        ASSERT_NE(list, nullptr) << "the document itself reads";
        EXPECT_EQ(Titles(list), c.titles);
    }
}

TEST_F(DroppedTracks, ALongDropResolvesEveryEntry) {
    // Long enough for the look-ups' engine objects to be let go several times on the way.
    std::vector<int32_t> entries;
    QStringList titles;
    // 25 rounds of 4 entries make 100 look-ups over only four tracks, in an order that is not
    // sorted, so a lost or swapped entry shows in the titles.
    for (int round = 0; round < 25; ++round) {
        for (const int n : {4, 2, 3, 1}) {
            entries.push_back(n);
            titles << QStringLiteral("iTunes %1").arg(n);
        }
    }
    EXPECT_EQ(Titles(Drop(Document(QByteArray(kiTunesID), TracksOf('A', {1, 2, 3, 4}), {entries}))), titles);
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

TEST_F(DroppedTracks, ADocumentWithoutALibraryIDMatchesAniTunesLibraryWithoutOne) {
    // With the stored ID empty, a missing ID in the document counts as equal to it. The same
    // document finds nothing in the table above, where the stored ID is set.
    ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID.clear();
    EXPECT_EQ(Titles(Drop(Document(std::nullopt, TracksOf('A', {1}), {{1}}))), QStringList{"iTunes 1"});
}

TEST_F(DroppedTracks, ADocumentReadsWhateverItsLastLineAndLineEnds) {
    const QByteArray document = Document(QByteArray(kiTunesID), TracksOf('A', {1, 2}), {{2, 1}});
    // The variants below rest on this: chopped(1) has to remove exactly the final line feed, and
    // chopped(2) the final CR LF.
    ASSERT_TRUE(document.endsWith("</plist>\n"));
    QByteArray crlf = document;
    crlf.replace("\n", "\r\n");
    const std::pair<const char*, QByteArray> variants[] = {
        {"with a final line feed", document},
        {"without a final line feed", document.chopped(1)},
        {"with blank lines after", document + "\n\n"},
        {"with CR LF line ends", crlf},
        {"with CR LF and no final line end", crlf.chopped(2)},
        {"on one line", QByteArray(document).replace("\n", "")},
    };
    for (const auto& [what, text] : variants) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Titles(Drop(text)), (QStringList{"iTunes 2", "iTunes 1"}));
    }
}

TEST_F(DroppedTracks, ACutOffOrMalformedDocumentAddsNothing) {
    const QByteArray document = Document(QByteArray(kiTunesID), TracksOf('A', {1, 2}), {{2, 1}, {1}});
    // The search starts at "Playlists" to pass over the closing tags of the tracks. The 10 is the
    // length of the text searched for, two tabs, seven characters of tag and a line feed, so the
    // cut falls just after the first playlist's last line.
    const qsizetype afterFirstPlaylist =
        document.indexOf("\t\t</dict>\n", document.indexOf("Playlists")) + 10;
    const std::pair<const char*, QByteArray> broken[] = {
        {"cut before </plist>", document.left(document.lastIndexOf("</plist>"))},
        {"cut after the first playlist", document.left(afterFirstPlaylist)},
        {"cut in the middle of a line", document.left(document.size() / 2)},
        {"nothing", QByteArray()},
        {"a line feed only", QByteArray("\n")},
        {"not XML", QByteArray("Track ID 1\nTrack ID 2\n")},
        {"an element left open", QByteArray(document).replace("</plist>", "</dict>")},
    };
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        // Null, not a shorter list: even the cut after a complete first playlist, whose entries 2
        // and 1 could resolve, gives nothing.
        EXPECT_EQ(Drop(text), nullptr);
    }
}

TEST_F(DroppedTracks, APersistentIDHoldingQuotesFindsNothingAndChangesNothing) {
    const std::vector<std::string> before = AllRows();
    const QByteArray hostile[] = {
        "' OR '1'='1",   "A000000000000001' OR ''='", "x'; DELETE FROM Tracks; --",
        "\" OR \"\"=\"", "A000000000000001\" --",
    };
    for (const QByteArray& id : hostile) {
        SCOPED_TRACE(id.toStdString());
        for (const char* library : {kiTunesID, kiPodID, kPhoneID}) {
            // Track 1 carries the odd ID and track 2 an ordinary one, which shows that the reader
            // goes on to the next entry after the failed look-up. Were the ID joined into the SQL
            // text, the OR could match rows it should not.
            const auto document =
                Document(QByteArray(library), {{1, id}, {2, PersistentID('A', 2)}}, {{1, 2}});
            const auto list = Drop(document);
            ASSERT_NE(list, nullptr);
            // Comparing the pointers is enough, since the loop's list holds kiTunesID itself. Only
            // the iTunes library knows A2; the two devices resolve neither track.
            EXPECT_EQ(Titles(list),
                      library == kiTunesID ? QStringList{QStringLiteral("iTunes 2")} : QStringList{});
        }
    }
    EXPECT_EQ(AllRows(), before);
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

TEST_F(DroppedTracks, TheDecksPlayOnAfterEveryTrackEntryAndPlaylist) {
    // The counter is not reset here, so the test measures the difference.
    const int before = environment->tasks;
    // Three tracks, two playlists of five entries in all.
    Drop(Document(QByteArray(kiTunesID), TracksOf('A', {1, 2, 3}), {{1, 2}, {3, 1, 5}}));
    // Ten turns: 3 tracks, 2 + 3 entries and 2 playlists. Entry 5 names no track of the document
    // and still counts.
    EXPECT_EQ(environment->tasks - before, 3 + 5 + 2);
    // Also when nothing resolves.
    const int unknown = environment->tasks;
    Drop(Document(QByteArray("FFFF"), TracksOf('A', {1, 2, 3}), {{1, 2}, {3, 1, 5}}));
    EXPECT_EQ(environment->tasks - unknown, 3 + 5 + 2);
}

TEST_F(DroppedTracks, TheiTunesLibrarysStoredIdentityIsNotTouched) {
    // The document names another library than the stored one; an import stores the ID it reads, as
    // SetUp checks, but a drop must not.
    Drop(Document(QByteArray("FEDCBA9876543210"), TracksOf('A', {1}), {{1}}));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QLatin1String(kiTunesID));
}

TEST_F(DroppedTracks, WithoutAnyLibraryNothingResolves) {
    // The stored iTunes ID stays set, so the first document still matches it; the missing library
    // object has to be coped with as well.
    Subsystems::Current().iTunes.reset();
    Subsystems::Current().deviceLibraries.reset();
    for (const char* library : {kiTunesID, kiPodID}) {
        const auto list = Drop(Document(QByteArray(library), TracksOf('A', {1}), {{1}}));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(Titles(list).isEmpty());
    }
}

// The line source alone: every line with its line feed, the last without, then the end.
TEST(iTunesXMLDropLines, EveryLineIsDeliveredThenTheEndOfInput) {
    // A text ending in a line feed has one more, empty line after it, so "a\nb\n" gives three
    // reads. The empty text gives one empty line, not none.
    const std::pair<QByteArray, std::vector<QByteArray>> texts[] = {
        {"a\nb", {"a\n", "b"}},
        {"a\nb\n", {"a\n", "b\n", ""}},
        {"a\r\n", {"a\r\n", ""}},
        {"", {""}},
    };
    for (const auto& [text, lines] : texts) {
        SCOPED_TRACE(text.toStdString());
        iTunesXMLDropLibrary drop(text);
        drop.LibraryOpen();
        std::vector<QByteArray> read;
        while (!drop.LibraryEOF())
            read.push_back(drop.LibraryReadLine());
        EXPECT_EQ(read, lines);
        // An empty result alone does not mark the end, as a last line can be empty too; LibraryEOF
        // tells them apart.
        EXPECT_EQ(drop.LibraryReadLine(), QByteArray()) << "past the last line: the end of input";
        EXPECT_TRUE(drop.LibraryEOF());
        drop.LibraryOpen();
        EXPECT_FALSE(drop.LibraryEOF()) << "opening starts again";
    }
}

} // namespace
