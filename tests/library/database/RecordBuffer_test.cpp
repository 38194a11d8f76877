// The import's record buffer: values kept on our side, written whole under one hold of the
// kernel lock, on a song database file made by the engine.
#include "LibraryFixtures.h"
#include "library/database/RecordBuffer.h"
#include "objrt/Runtime.h"

#include <QDir>
#include <functional>

namespace {

using enginetest::RaisedName;
using librarytest::LibraryTest;
using librarytest::RawDatabase;

using Tracks = VTracksTable::Column;
using Entries = VPlaylistTracksTable::Column;

// Creates a fresh file with its tables for each test and keeps the database open during it.
// Reading the rows on a second connection while it is open shows that Add has committed them.
class RecordBufferTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        QDir().mkpath(dataFolder());
        database = std::make_shared<iDatabase>();
        // Held to the end of the set-up and then given back, so a test body starts with the lock
        // free, as Add is called there.
        const KernelLockHolder lock;
        database->Create(ModV4CC::NSStr(databasePath()), 1, 32768);
        database->CreateTablesAndLinks();
    }
    void TearDown() override {
        // The file is closed and the last reference dropped before the base fixture takes the
        // engine down.
        database->Close();
        database.reset();
        LibraryTest::TearDown();
    }

    std::vector<std::string> rows(const std::string& sql) const {
        return RawDatabase(databasePath()).rows(sql);
    }

    std::shared_ptr<iDatabase> database;
};

// Numbers are brought to the width of their column already in the buffer, so they are read back
// before the write and again from the file. Columns that a record does not set are written as
// empty text or zero.
TEST_F(RecordBufferTest, RecordsAreWrittenWholeWithBlanksAndIntegersAsTheTableKeepsThem) {
    RecordBuffer& tracks = database->TracksTable->Record();
    // Each record is filled after a Clear: nothing of the one before may stay.
    struct Given {
        std::function<void(RecordBuffer&)> fill;
        int32_t year, rating, hasVideo; // as read back before the write
    };
    const std::vector<Given> given = {
        {[](RecordBuffer& r) {
             r.SetNumber(Tracks::UniqueIDColumn, 7);
             r.SetText(Tracks::TitleColumn, QStringLiteral("Beyoncé — 東京 🎧"));
             r.SetText(Tracks::CommentsColumn, QStringLiteral("line one\rline two"));
             // Keeps the low 16 bits: 70000 - 65536 = 4464.
             r.SetNumber(Tracks::YearColumn, 70000);
             // Keeps the low 8 bits: 300 - 256 = 44.
             r.SetNumber(Tracks::MyRatingColumn, 300);
             // A flag column turns a value other than zero into 1, here 5.
             r.SetNumber(Tracks::HasVideoColumn, 5);
             // A signed column, so -1 comes back from the file as -1.
             r.SetNumber(Tracks::StartPointColumn, -1);
         },
         4464, 44, 1},
        {[](RecordBuffer& r) {
             // The largest unsigned 32-bit number. The file holds 4294967295, while the buffer
             // gives the same bits back as the signed -1.
             r.SetNumber(Tracks::UniqueIDColumn, int64_t(0xFFFFFFFF));
             r.SetText(Tracks::TitleColumn, QStringLiteral("second"));
         },
         0, 0, 0},
    };
    for (const Given& record : given) {
        tracks.Clear();
        record.fill(tracks);
        EXPECT_EQ(tracks.Number(Tracks::YearColumn), record.year);
        EXPECT_EQ(tracks.Number(Tracks::MyRatingColumn), record.rating);
        EXPECT_EQ(tracks.Number(Tracks::HasVideoColumn), record.hasVideo);
        tracks.Add();
        EXPECT_TRUE(KernelLockForTests::IsFree());
    }
    EXPECT_EQ(tracks.Number(Tracks::UniqueIDColumn), -1); // the engine's Integer of 4294967295
    // Artist is set in neither record, so each expected row ends in an empty column after the last
    // bar. The second record's 0 for year and rating shows that nothing of the first was carried
    // over.
    EXPECT_EQ(rows("SELECT UniqueID, Title, Comments, Year, MyRating, HasVideo, StartPoint, Artist "
                   "FROM Tracks ORDER BY rowid"),
              (std::vector<std::string>{"7|Beyoncé — 東京 🎧|line one\rline two|4464|44|1|-1|",
                                        "4294967295|second||0|0|0|0|"}));

    // A table whose every column is given, then a record that leaves one out.
    RecordBuffer& entries = database->PlaylistTracksTable->Record();
    entries.SetNumber(Entries::PlaylistUniqueIDPtrColumn, 9);
    entries.SetNumber(Entries::TrackUniqueIDPtrColumn, 7);
    entries.SetNumber(Entries::PlaylistIndexColumn, 3);
    entries.Add();
    // Without this the index 3 of the first entry would go into the second, which leaves that
    // column out and must be written with 0.
    entries.Clear();
    entries.SetNumber(Entries::PlaylistUniqueIDPtrColumn, 9);
    entries.SetNumber(Entries::TrackUniqueIDPtrColumn, 8);
    entries.Add();
    EXPECT_EQ(rows("SELECT * FROM PlaylistTracks ORDER BY rowid"),
              (std::vector<std::string>{"9|7|3", "9|8|0"}));
}

// A text longer than its VarChar column is cut to the column's length in characters, a pair of
// surrogates kept whole; a location is kept whole, and so is a Text column.
TEST_F(RecordBufferTest, TextsAreCutToTheirColumnsLength) {
    RecordBuffer& tracks = database->TracksTable->Record();
    const QString emoji = QStringLiteral("🎧");
    // The column keeps 504 characters: 503 letters and one emoji. That emoji takes two UTF-16
    // units, so the kept text is 505 units long, and a cut at 504 units would split the pair in
    // half.
    const QString title =
        QString(503, QLatin1Char('a')) + emoji + emoji + QString(50'000'000, QLatin1Char('x'));
    const QString location = QStringLiteral("file:///") + QString(3000, QLatin1Char('l'));
    const QString comments = QString(5000, QLatin1Char('c'));
    tracks.Clear();
    tracks.SetNumber(Tracks::UniqueIDColumn, 1);
    tracks.SetText(Tracks::TitleColumn, title);
    // 18 characters for a column of 16, so the last two are dropped.
    tracks.SetText(Tracks::PersistentIDColumn, QStringLiteral("0123456789ABCDEF01"));
    // Kept whole at 8 + 3000 = 3008 characters, the length asked for below.
    tracks.SetText(Tracks::LocationColumn, location);
    tracks.SetText(Tracks::CommentsColumn, comments);
    const QString cut = QString(503, QLatin1Char('a')) + emoji;
    // The text is already cut when it is set, before anything is written.
    EXPECT_EQ(tracks.Text(Tracks::TitleColumn), cut);
    tracks.Add();
    EXPECT_EQ(rows("SELECT Title, PersistentID, length(Location), length(Comments) FROM Tracks"),
              std::vector<std::string>{cut.toStdString() + "|0123456789ABCDEF|3008|5000"});
}

// A file made elsewhere may hold a table's columns in another order, with one of its own: each
// value reaches its column by name, the other column blank.
TEST_F(RecordBufferTest, ValuesReachTheirColumnsInAFileThatOrdersThemOtherwise) {
    // Closed before another connection replaces the table underneath it. That connection is a
    // temporary and is closed in turn before the engine opens the file again.
    database->Close();
    RawDatabase(databasePath())
        .execute(
            "DROP TABLE Playlists; CREATE TABLE Playlists (PersistentID VARCHAR(16) NOT NULL DEFAULT '', "
            "Extra INT32 NOT NULL DEFAULT 0, UniqueID UINT32 NOT NULL DEFAULT 0, PlaylistTypeID UINT16 "
            "NOT NULL DEFAULT 0, ParentPersistentID VARCHAR(16) NOT NULL DEFAULT '', PlaylistName "
            "VARCHAR(504) NOT NULL DEFAULT '')");
    // A new object, so nothing learned about the old table's column order is left. It takes the
    // member's place, and the tear-down closes it.
    database = std::make_shared<iDatabase>();
    {
        const KernelLockHolder lock;
        database->Open(ModV4CC::NSStr(databasePath()));
        // A failed check returns from the test here, and the holder still gives the lock back on
        // the way out.
        ASSERT_TRUE(database->BindTables());
    }
    using Playlists = VPlaylistsTable::Column;
    RecordBuffer& playlists = database->PlaylistsTable->Record();
    // Set in an order that follows neither the file nor the table class. The file's own order
    // decides the expected row: persistent ID, Extra with its default 0, ID 5, type 70000 - 65536
    // = 4464, an empty parent, then the name.
    playlists.SetText(Playlists::PlaylistNameColumn, QStringLiteral("Mix"));
    playlists.SetNumber(Playlists::PlaylistTypeIDColumn, 70000); // kept as 16 bits
    playlists.SetNumber(Playlists::UniqueIDColumn, 5);
    playlists.SetText(Playlists::PersistentIDColumn, QStringLiteral("AB"));
    playlists.Add();
    EXPECT_EQ(rows("SELECT * FROM Playlists"), std::vector<std::string>{"AB|0|5|4464||Mix"});
}

TEST_F(RecordBufferTest, WritingLeavesNoObjectBehindPerValue) {
    RecordBuffer& tracks = database->TracksTable->Record();
    const auto add = [&](int32_t id) {
        tracks.Clear();
        tracks.SetNumber(Tracks::UniqueIDColumn, id);
        for (const size_t column : {Tracks::TitleColumn, Tracks::ArtistColumn, Tracks::LocationColumn})
            tracks.SetText(column, QStringLiteral("text %1").arg(id));
        tracks.Add();
    };
    add(1); // the string objects of the text columns are made once
    // Counted after the first record, so that objects made once and kept for reuse belong to the
    // baseline. The 199 records that follow must not raise it.
    const size_t objects = platform::objrt::LiveObjectCount();
    for (int32_t id = 2; id <= 200; ++id)
        add(id);
    EXPECT_EQ(platform::objrt::LiveObjectCount(), objects);
    // Checks the total and the last location as well, since a count of objects alone would also
    // hold if nothing had been written.
    EXPECT_EQ(rows("SELECT count(*), (SELECT Location FROM Tracks WHERE UniqueID = 200) FROM Tracks"),
              std::vector<std::string>{"200|text 200"});
}

// Add does not clear the buffer, so the second record still carries ID 7 and breaks the table's
// rule that this ID is unique.
TEST_F(RecordBufferTest, ARefusedRecordRaisesGivesTheLockBackAndKeepsItsValues) {
    RecordBuffer& tracks = database->TracksTable->Record();
    tracks.SetNumber(Tracks::UniqueIDColumn, 7);
    tracks.SetText(Tracks::TitleColumn, QStringLiteral("first"));
    tracks.Add();
    tracks.SetText(Tracks::TitleColumn, QStringLiteral("again"));
    EXPECT_EQ(RaisedName([&] { tracks.Add(); }), QStringLiteral("SQLITE_CONSTRAINT"));
    // The lock has to be free even though Add ended in an exception; otherwise the next call that
    // enters it on this thread would raise.
    EXPECT_TRUE(KernelLockForTests::IsFree());
    // The refused values stay in the buffer, while the file keeps only the first record.
    EXPECT_EQ(tracks.Number(Tracks::UniqueIDColumn), 7);
    EXPECT_EQ(tracks.Text(Tracks::TitleColumn), QStringLiteral("again"));
    EXPECT_EQ(rows("SELECT UniqueID, Title FROM Tracks"), std::vector<std::string>{"7|first"});
}

} // namespace
