// The name/value properties of a song database, and emptying it before an import.
#include "LibraryFixtures.h"

#include <QDir>

namespace {

using namespace librarytest;

class LibraryProperties : public LibraryTest {};

// The second set of the same name has to replace the value in place of adding a record, which the
// getter alone could not prove: the file is read afterwards to count the records.
TEST_F(LibraryProperties, SetTwiceKeepsOneRecordWithTheSecondValue) {
    Opened opened = open();
    ASSERT_TRUE(opened.ok);
    iDatabase& database = *opened.database;
    EXPECT_TRUE(database.SetLibraryPersistentID(QStringLiteral("first")));
    EXPECT_TRUE(database.SetLibraryPersistentID(QStringLiteral("second")));
    EXPECT_EQ(database.GetLibraryPersistentID(), QStringLiteral("second"));
    EXPECT_TRUE(
        database.SetLibraryFileLastSuccessfulParse(QStringLiteral("Monday 14 December 2026 20:15:00")));
    EXPECT_EQ(database.GetLibraryFileLastSuccessfulParse(),
              QStringLiteral("Monday 14 December 2026 20:15:00"));
    // A name without a record reads as an empty string. QString compares null and empty as equal,
    // so this does not tell the two apart.
    EXPECT_EQ(database.GetProperty(QStringLiteral("never set")), QString());
    close(opened);
    RawDatabase raw(databasePath());
    // Ordered by rowid, the records come in the order they were inserted: the persistent ID first,
    // with only its second value, then the parse time.
    EXPECT_EQ(raw.rows("SELECT PropertyName, PropertyValue FROM PropertiesList ORDER BY rowid"),
              (std::vector<std::string>{"LibraryPersistentID|second",
                                        "LibraryFileLastSuccessfulParse|Monday 14 December 2026 20:15:00"}));
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

TEST_F(LibraryProperties, KeysAndValuesWithQuotesRoundTrip) {
    Opened opened = open();
    ASSERT_TRUE(opened.ok);
    iDatabase& database = *opened.database;
    // Quotes stand in the names as well as in the values, next to a statement end, a comment mark,
    // the wildcards of LIKE, a backslash and text outside ASCII. Pasted into SQL unescaped, the
    // first name alone would end its string early.
    const std::pair<QString, QString> properties[] = {
        {QStringLiteral("it's"), QStringLiteral("Rock 'n' Roll")},
        {QStringLiteral("x' OR '1'='1"), QStringLiteral("\"; DROP TABLE PropertiesList; --")},
        {QStringLiteral("plain"), QStringLiteral("%_\\ 日本")},
    };
    for (const auto& [name, value] : properties)
        EXPECT_TRUE(database.SetProperty(name, value));
    for (const auto& [name, value] : properties)
        EXPECT_EQ(database.GetProperty(name), value) << name.toStdString();
    // Pasted between quotes in a WHERE clause, this name would make the condition true for each
    // record and return one of the values stored above.
    EXPECT_EQ(database.GetProperty(QStringLiteral("' OR ''='")), QString())
        << "a key finds only its own record";
    close(opened);
    // Three records also show that the table outlived the value that spells out a DROP. The
    // temporary connection closes at the end of the statement.
    EXPECT_EQ(RawDatabase(databasePath()).rows("SELECT count(*) FROM PropertiesList"),
              std::vector<std::string>{"3"});
}

TEST_F(LibraryProperties, WithoutAPropertiesTableNothingIsReadOrWritten) {
    // Neither created, opened nor bound, so there is no table behind the properties. Reading gives
    // an empty string and writing gives false, with no exception, and the kernel lock has to be
    // free after either early return.
    iDatabase unbound;
    EXPECT_EQ(unbound.GetProperty(QStringLiteral("LibraryPersistentID")), QString());
    EXPECT_TRUE(KernelLockForTests::IsFree());
    EXPECT_FALSE(unbound.SetProperty(QStringLiteral("LibraryPersistentID"), QStringLiteral("x")));
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

// A database with a track, a playlist, an entry and a property.
class DeleteAllRecords : public LibraryTest {
protected:
    // Builds the file with the given class, so that a subclass with its own behaviour gets the
    // same contents: track 7, playlist 9, the entry that joins them and one property.
    template <class Database>
    std::shared_ptr<Database> filled() {
        auto database = std::make_shared<Database>();
        {
            // Held for the table work only. The property call below, like the others in this file,
            // is made without the lock, so the hold ends with this block.
            const KernelLockHolder lock;
            database->Create(ModV4CC::NSStr(databasePath()), 1, 32768);
            database->CreateTablesAndLinks();
            database->TracksTable->SetBlank(1);
            database->TracksTable->UniqueID().SetValue(int32_t(7));
            database->TracksTable->Title().SetValue(ModV4CC::NSStr(QStringLiteral("kept?")));
            database->TracksTable->AddRecord();
            database->PlaylistsTable->SetBlank(1);
            database->PlaylistsTable->UniqueID().SetValue(int32_t(9));
            database->PlaylistsTable->AddRecord();
            database->PlaylistTracksTable->SetBlank(1);
            database->PlaylistTracksTable->PlaylistUniqueIDPtr().SetValue(int32_t(9));
            database->PlaylistTracksTable->TrackUniqueIDPtr().SetValue(int32_t(7));
            database->PlaylistTracksTable->AddRecord();
        }
        EXPECT_TRUE(database->SetLibraryPersistentID(QStringLiteral("ABCDEF")));
        return database;
    }

    // One row of four numbers in the order tracks, playlists, entries, properties, so a filled
    // database gives "1|1|1|1". It is read on a connection of its own and therefore sees only what
    // is committed.
    std::vector<std::string> counts() const {
        return RawDatabase(databasePath())
            .rows("SELECT (SELECT count(*) FROM Tracks), (SELECT count(*) FROM Playlists),"
                  " (SELECT count(*) FROM PlaylistTracks), (SELECT count(*) FROM PropertiesList)");
    }

    void SetUp() override {
        LibraryTest::SetUp();
        // The tests call Create with a path directly, and SQLite makes a missing file but not a
        // missing folder.
        QDir().mkpath(dataFolder());
    }
};

TEST_F(DeleteAllRecords, EmptiesThreeTablesAndKeepsTheProperties) {
    const auto database = filled<iDatabase>();
    // Kept for its address alone. The call replaces the table objects, so this pointer is compared
    // afterwards and must not be followed.
    const VTracksTable* before = database->TracksTable.get();
    database->DeleteAllRecords();
    EXPECT_TRUE(KernelLockForTests::IsFree());
    EXPECT_EQ(counts(), std::vector<std::string>{"0|0|0|1"});
    EXPECT_EQ(database->GetLibraryPersistentID(), QStringLiteral("ABCDEF"));
    ASSERT_TRUE(database->TracksTable && database->PlaylistsTable && database->PlaylistTracksTable);
    EXPECT_NE(database->TracksTable.get(), before);
    EXPECT_FALSE(database->IsInTransaction()) << "its own transaction is committed";
    {
        // The new tables take records through their new field objects; persistent IDs are
        // still looked up byte for byte.
        const KernelLockHolder lock;
        database->TracksTable->SetBlank(1);
        database->TracksTable->UniqueID().SetValue(int32_t(8));
        database->TracksTable->AddRecord();
    }
    // SQLite removes a table's indexes and triggers along with the table, so this name has to be
    // made again with the new Tracks table.
    EXPECT_EQ(
        RawDatabase(databasePath()).rows("SELECT name FROM sqlite_schema WHERE name = 'Tracks_PersistentID'"),
        std::vector<std::string>{"Tracks_PersistentID"});
    database->Close();
}

// Once armed, fails when the three tables are dropped, as a full disk would.
class FailingDatabase : public iDatabase {
public:
    bool armed = false;
    // The base method runs first, so the exception comes with the new table already made and the
    // work half done. While not armed it adds nothing, which lets the set-up create its tables
    // normally.
    void CreateTracksTable() override {
        iDatabase::CreateTracksTable();
        if (armed)
            throw RuntimeException(QStringLiteral("database or disk is full"));
    }
};

// Runs the failure twice on one database, first with the transaction DeleteAllRecords opens
// itself, then with one the caller began. The second pass depends on the first having brought the
// rows back.
TEST_F(DeleteAllRecords, AFailureAfterTheDropsLeavesEveryTableWithItsRows) {
    const auto database = filled<FailingDatabase>();
    database->armed = true;
    for (const bool callersTransaction : {false, true}) {
        SCOPED_TRACE(callersTransaction);
        if (callersTransaction) {
            const KernelLockHolder lock;
            database->BeginTransaction();
        }
        EXPECT_THROW(database->DeleteAllRecords(), RuntimeException);
        EXPECT_TRUE(KernelLockForTests::IsFree());
        // Holds for the caller's transaction too: after the exception there is nothing left for
        // the caller to commit or roll back.
        EXPECT_FALSE(database->IsInTransaction()) << "rolled back";
        EXPECT_EQ(counts(), std::vector<std::string>{"1|1|1|1"});
        ASSERT_TRUE(database->TracksTable && database->PlaylistsTable && database->PlaylistTracksTable);
        // The table objects have to be usable again after the rollback, not merely present, so
        // their columns are checked as well as the rows in the file.
        EXPECT_TRUE(database->TracksTable->HasEveryColumn());
        EXPECT_TRUE(database->PlaylistsTable->HasEveryColumn());
        EXPECT_TRUE(database->PlaylistTracksTable->HasEveryColumn());
        // Taken only now, since the calls above are made with the lock free. It is given back at
        // the end of each pass, before the next one takes it to begin a transaction.
        const KernelLockHolder lock;
        EXPECT_EQ(database->TracksTable->RecordCount(), 1) << "the wrappers are bound to the tables there";
    }
    database->Close();
}

// With a transaction already open, the method must leave the commit to whoever began it. The
// counts are therefore read twice: the old "1|1|1|1" before the flush and "0|0|0|1" after it.
TEST_F(DeleteAllRecords, RunsInsideTheCallersTransaction) {
    const auto database = filled<iDatabase>();
    {
        const KernelLockHolder lock;
        database->BeginTransaction();
    }
    database->DeleteAllRecords();
    EXPECT_TRUE(database->IsInTransaction()) << "the caller commits";
    EXPECT_EQ(counts(), std::vector<std::string>{"1|1|1|1"}) << "another connection sees the last commit";
    {
        const KernelLockHolder lock;
        database->Flush();
    }
    EXPECT_EQ(counts(), std::vector<std::string>{"0|0|0|1"});
    database->Close();
}

} // namespace
