// Song database files: the schema a first open makes, reopening, what is replaced (and kept
// aside) and what is left alone, and names that are not plain file names.
#include "LibraryFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace librarytest;

// The tables as "SELECT *" gives them: column name and declared type, in order.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSchema = {
    {"Tracks",
     {"Album|VARCHAR(504)",
      "AlbumIsNotBlank|BOOLEAN",
      "Artist|VARCHAR(504)",
      "ArtistIsNotBlank|BOOLEAN",
      "ArtistNoThe|VARCHAR(504)",
      "Title|VARCHAR(504)",
      "Genre|VARCHAR(504)",
      "GenreIsNotBlank|BOOLEAN",
      "Year|UINT16",
      "Location|VARCHAR(2016)",
      "BPM|INT32",
      "AutoGain|INT32",
      "StartPoint|INT32",
      "EndPoint|INT32",
      "Duration|INT32",
      "TrackNumber|UINT16",
      "TrackCount|UINT16",
      "UniqueID|UINT32",
      "PersistentID|VARCHAR(16)",
      "MyRating|UINT8",
      "Kind|VARCHAR(504)",
      "HasVideo|BOOLEAN",
      "Grouping|VARCHAR(504)",
      "GroupingIsNotBlank|BOOLEAN",
      "Comments|TEXT",
      "CommentsIsNotBlank|BOOLEAN",
      "Composer|VARCHAR(504)",
      "ComposerIsNotBlank|BOOLEAN",
      "SearchField|VARCHAR(1008)"}},
    {"Playlists",
     {"PlaylistName|VARCHAR(504)", "PlaylistTypeID|UINT16", "UniqueID|UINT32", "PersistentID|VARCHAR(16)",
      "ParentPersistentID|VARCHAR(16)"}},
    {"PlaylistTracks", {"PlaylistUniqueIDPtr|UINT32", "TrackUniqueIDPtr|UINT32", "PlaylistIndex|INT32"}},
    {"PropertiesList", {"PropertyName|VARCHAR(1008)", "PropertyValue|VARCHAR(1008)"}},
};

// Gives each column as "name|type" in table order, the form kSchema uses. The table name is pasted
// into the SQL, so pass plain names only. A table that does not exist yields an empty list.
std::vector<std::string> Columns(const RawDatabase& raw, const std::string& table) {
    return raw.rows("SELECT name, type FROM pragma_table_info('" + table + "')");
}

// The set-aside copies of "iTunes library" in the data folder, without companions.
QStringList AsideCopies(const QString& folder) {
    // The pattern ends at the closing bracket, so a companion whose suffix follows the bracket,
    // such as "-wal", is not counted.
    return QDir(folder).entryList({QStringLiteral("iTunes library (set aside *)")}, QDir::Files);
}

class LibraryDatabaseFiles : public LibraryTest {
protected:
    // A first open made the file; it is closed again.
    void makeDatabase() {
        // A failed ASSERT_TRUE leaves only this helper, not the test that called it. A caller that
        // must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE, as the replacement test
        // does.
        Opened made = open();
        ASSERT_TRUE(made.ok);
        close(made);
    }
};

TEST_F(LibraryDatabaseFiles, AFirstOpenMakesTheSchemaAndASecondOpensIt) {
    Opened first = open();
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(first.database->IsOpen());
    EXPECT_TRUE(first.database->TracksTable && first.database->PropertiesListTable);
    EXPECT_EQ(first.database->GetLibraryFileLastSuccessfulParse(), QString())
        << "a new file has no properties";
    close(first);
    {
        // The raw connection lives in a block of its own, so it is gone before the library opens
        // the file a second time.
        RawDatabase raw(databasePath());
        // Whole lists are compared, so a column that is moved, added or given another type fails
        // just like a missing one.
        for (const auto& [table, columns] : kSchema)
            EXPECT_EQ(Columns(raw, table), columns) << table;
        EXPECT_EQ(raw.rows("PRAGMA user_version"), std::vector<std::string>{"5"});
        EXPECT_EQ(raw.rows("PRAGMA application_id"), std::vector<std::string>{std::to_string(0x514E444C)});
        // Unique UniqueIDs, repeating pointers, and persistent IDs looked up byte for byte.
        EXPECT_EQ(raw.rows("SELECT il.name, il.\"unique\", ii.name, ii.coll FROM sqlite_schema s,"
                           " pragma_index_list(s.name) il, pragma_index_xinfo(il.name) ii"
                           " WHERE s.type = 'table' AND s.name NOT LIKE 'quendal_engine_%' AND ii.key"
                           " ORDER BY il.name"),
                  (std::vector<std::string>{"PlaylistTracks_PlaylistUniqueIDPtr|0|PlaylistUniqueIDPtr|BINARY",
                                            "PlaylistTracks_TrackUniqueIDPtr|0|TrackUniqueIDPtr|BINARY",
                                            "Playlists_UniqueID|1|UniqueID|BINARY",
                                            "Tracks_PersistentID|0|PersistentID|BINARY",
                                            "Tracks_UniqueID|1|UniqueID|BINARY"}));
        // Ordering by rowid shows the links in the order they were stored, the track link first.
        EXPECT_EQ(raw.rows("SELECT name, keyTable, keyField, ptrTable, ptrField, onDelete, onUpdate"
                           " FROM quendal_engine_links ORDER BY rowid"),
                  (std::vector<std::string>{
                      "PT_TrackUniqueIDLink|Tracks|UniqueID|PlaylistTracks|TrackUniqueIDPtr|1|1",
                      "PT_PlaylistUniqueIDLink|Playlists|UniqueID|PlaylistTracks|"
                      "PlaylistUniqueIDPtr|1|1"}));
        EXPECT_EQ(raw.rows("SELECT attribute, value FROM quendal_engine_collation ORDER BY attribute"),
                  (std::vector<std::string>{"5|0", "7|17"}));
        // This row marks the file. Finding it after the second open proves that the same database
        // was opened and not a fresh one made.
        raw.execute("INSERT INTO PropertiesList VALUES ('kept', 'yes')");
    }

    Opened second = open();
    ASSERT_TRUE(second.ok);
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.database->GetProperty(QStringLiteral("kept")), QStringLiteral("yes"));
    close(second);
    EXPECT_TRUE(AsideCopies(dataFolder()).isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

// Each prepared file is no song database of this schema: it is set aside, with its
// companions, and a new one made in its place, without a box.
TEST_F(LibraryDatabaseFiles, ReplacesWhatIsNoSongDatabaseOfThisSchemaAndKeepsItAside) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // Builds a preparation step that makes a proper database and then spoils it with one statement
    // through a raw connection. Nothing happens until the step is called in the loop, and only the
    // pointer to the SQL is captured, so pass string literals.
    const auto ours = [this](const char* sql) {
        return [this, sql] {
            makeDatabase();
            RawDatabase(databasePath()).execute(sql);
        };
    };
    // The two versions lie on either side of the expected 5, so both an older and a newer schema
    // are replaced.
    const Case cases[] = {
        {"schema version 4", ours("PRAGMA user_version = 4")},
        {"schema version 6", ours("PRAGMA user_version = 6")},
        {"a table missing", ours("DROP TABLE PlaylistTracks")},
        {"a column missing", ours("ALTER TABLE Tracks DROP COLUMN SearchField")},
        {"a text file",
         [this] {
             // mkpath also succeeds when the folder exists, so this case does not depend on its
             // place in the list.
             QDir().mkpath(dataFolder());
             QFile file(databasePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("These are my notes, not a database.\n");
         }},
        {"another program's SQLite file",
         [this] {
             QDir().mkpath(dataFolder());
             // No application_id is set here, and the one row in the table lets the later count
             // show that nothing was carried over into the new database.
             RawDatabase(databasePath()).execute("CREATE TABLE Tracks (x); INSERT INTO Tracks VALUES (1)");
         }},
    };
    // Every copy is kept with what it held, each under a name of its own (the clock stands
    // still: they are all set aside within one second).
    std::map<QString, QByteArray> kept;
    for (const Case& replaced : cases) {
        SCOPED_TRACE(replaced.what);
        // Stops the test if preparing failed, since the checks below would then judge the wrong
        // file.
        ASSERT_NO_FATAL_FAILURE(replaced.prepare());
        // The bytes are taken after the preparation and before the open, so they are what the copy
        // has to hold.
        const QByteArray before = FileBytes(databasePath());
        Opened opened = open();
        ASSERT_TRUE(opened.ok);
        EXPECT_TRUE(opened.created);
        close(opened);
        QStringList aside = AsideCopies(dataFolder());
        // Each pass adds exactly one copy: one after the first case, six after the last.
        ASSERT_EQ(aside.size(), int(kept.size()) + 1);
        // Earlier copies must still hold their own bytes. Taking their names off the list leaves
        // the one copy made in this pass, which is compared with the bytes read before the open.
        for (const auto& [name, bytes] : kept) {
            EXPECT_EQ(FileBytes(dataFolder() + QLatin1Char('/') + name), bytes) << name.toStdString();
            aside.removeOne(name);
        }
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(FileBytes(dataFolder() + QLatin1Char('/') + aside.front()), before);
        kept[aside.front()] = before;
        RawDatabase raw(databasePath());
        EXPECT_EQ(Columns(raw, "Tracks"), kSchema.front().second);
        EXPECT_EQ(raw.rows("SELECT count(*) FROM Tracks"), std::vector<std::string>{"0"});
        // The next case must start without a database: makeDatabase would otherwise open this one,
        // and CREATE TABLE Tracks would fail on the existing table.
        QFile::remove(databasePath());
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

// An empty file is what a creation cut short leaves: a database never made, replaced without
// a copy and without a box.
TEST_F(LibraryDatabaseFiles, AnEmptyFileIsADatabaseNeverMade) {
    QDir().mkpath(dataFolder());
    QFile empty(databasePath());
    // Opening for writing is enough to create the file with zero bytes; nothing is written to it.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Opened opened = open();
    ASSERT_TRUE(opened.ok);
    EXPECT_TRUE(opened.created);
    close(opened);
    EXPECT_TRUE(AsideCopies(dataFolder()).isEmpty());
    EXPECT_EQ(RawDatabase(databasePath()).rows("SELECT count(*) FROM Tracks"), std::vector<std::string>{"0"});
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(LibraryDatabaseFiles, AFileLockedByAnotherConnectionIsLeftAsItIs) {
    makeDatabase();
    // Read before the other connection exists, because closing any descriptor of a file drops the
    // POSIX locks the process holds on it, which would undo the lock under test.
    const QByteArray before = FileBytes(databasePath());
    {
        RawDatabase other(databasePath());
        // The exclusive transaction stays open during the library's attempt, so the file cannot be
        // read and its schema cannot be judged.
        other.execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
        Opened opened = open();
        EXPECT_FALSE(opened.ok);
        other.execute("COMMIT");
    }
    // Unlike a file of the wrong schema, a locked one brings up one box and is neither set aside
    // nor replaced.
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Unable to open library database file")});
    EXPECT_EQ(FileBytes(databasePath()), before);
    EXPECT_TRUE(AsideCopies(dataFolder()).isEmpty());
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

TEST_F(LibraryDatabaseFiles, AFileInAReadOnlyFolderIsLeftAsItIs) {
    // Permission bits do not hold root back, so mode 0555 would not block the replacement.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    makeDatabase();
    // Version 4 makes this a file that would normally be set aside and replaced. Both steps change
    // entries of the folder, which the mode set below forbids.
    RawDatabase(databasePath()).execute("PRAGMA user_version = 4");
    const QByteArray before = FileBytes(databasePath());
    const QByteArray folder = QFile::encodeName(dataFolder());
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    Opened opened = open();
    // Write permission comes back right after the attempt and before any check, so a failing
    // expectation cannot leave the folder locked.
    chmod(folder.constData(), 0755);
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(boxes.Messages().isEmpty());
    EXPECT_EQ(FileBytes(databasePath()), before);
}

TEST_F(LibraryDatabaseFiles, RefusesANameThatIsNotOnePlainFileName) {
    // These are an empty name, the two directory names, names with a slash, one with a zero
    // character inside, and two that are too long. The last has only 101 characters, but each
    // takes two bytes in UTF-8, so its 202 bytes exceed the limit of 200: bytes count, not
    // characters.
    const QString refused[] = {QString(),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QStringLiteral("iPod library (a/b)"),
                               QStringLiteral("../iTunes library"),
                               QStringLiteral("iPod library (x") + QChar(0) + QStringLiteral(")"),
                               QString(201, QLatin1Char('x')),
                               QString(101, QChar(0x00E9))};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        Opened opened = open(name);
        EXPECT_FALSE(opened.ok);
    }
    // Such a name is refused without telling the user, unlike a file that is locked.
    EXPECT_TRUE(boxes.Messages().isEmpty());
    // None of the refused names, the one with "../" included, may have left a database here.
    EXPECT_FALSE(QFileInfo::exists(path("data") + QStringLiteral("/iTunes library")));
    // Together with the 201 characters refused above, this fixes the limit at exactly 200 bytes.
    Opened longest = open(QString(200, QLatin1Char('x')));
    EXPECT_TRUE(longest.ok) << "200 bytes is a plain name";
    close(longest);
    // Spaces and brackets are allowed; it was the slash that ruled out "iPod library (a/b)".
    Opened device = open(QStringLiteral("iPod library (000A27001A2B3C4D)"));
    EXPECT_TRUE(device.ok);
    close(device);
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

} // namespace
