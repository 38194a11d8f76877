// Sorting, comparing and searching texts through the library's own SQL, and what a song
// database keeps when it is closed and opened again.
#include "EngineFixtures.h"
#include "library/database/Valentina.h"
#include "sqlengine/EngineErrors.h"

#include <sqlite3.h>

namespace {

using enginetest::EngineTest;
using enginetest::RaisedName;

// A Tracks table of titles and search fields, with the library's collation set.
class EngineTextTest : public EngineTest {
protected:
    // EngineTest::SetUp runs first, then the table and its three fields are made before any record
    // is added. Rows get UniqueIDs 1 to 8 in the order of kTexts, so "Track 10" is 1, "abc" is 2
    // and "ABC" is 5, and ordering by UniqueID gives the list's own order.
    void SetUp() override {
        EngineTest::SetUp();
        database = created("iTunes library");
        VTable tracks = table(*database, "Tracks");
        auto title = tracks.CreateVarCharField("Title", 504);
        auto search = tracks.CreateVarCharField("SearchField", 1008);
        auto id = tracks.CreateULongField("UniqueID", 6);
        database->SetCollationAttribute(5, 0);
        database->SetCollationAttribute(7, 17);
        database->SetSchemaVersion(5);
        int32_t number = 0;
        for (const QString& text : kTexts) {
            tracks.SetBlank(1);
            title->SetValue(ModV4CC::NSStr(text));
            // The shared suffix puts "Album" into every search text, so a condition on that word
            // keeps all eight rows and another condition has to narrow them.
            search->SetValue(ModV4CC::NSStr(text + QStringLiteral(" Some Album")));
            id->SetValue(++number);
            tracks.AddRecord();
        }
    }

    // Returns the Title of each row in cursor order, with values bound to the placeholders in sql.
    // The query must deliver a Title column, which is why the callers select *. The field object
    // is fetched once and read again after each move; a result without rows gives an empty list.
    QStringList titles(const QString& sql, const SqlValues& values = {}) {
        QStringList found;
        auto cursor = select(*database, sql, values);
        auto title = cursor->GetVarCharField(QStringLiteral("Title"));
        for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord())
            found << title->ValueAsString();
        return found;
    }

    // Three spellings of abc test case and accents, the two Track texts test numbers, and the last
    // two differ just after "100" to tell a literal % from a wildcard.
    const QStringList kTexts = {QStringLiteral("Track 10"),
                                QStringLiteral("abc"),
                                QStringLiteral("Ábc"),
                                QStringLiteral("Track 2"),
                                QStringLiteral("ABC"),
                                QStringLiteral("Beyoncé Halo"),
                                QStringLiteral("It's 100%_true"),
                                QStringLiteral("It's 100 percent")};
    std::unique_ptr<VDatabase> database;
};

TEST_F(EngineTextTest, CollationIgnoresCaseAndAccentsAndSortsNumbersByValue) {
    const QStringList sorted = titles(QStringLiteral("SELECT * FROM Tracks ORDER BY Title, UniqueID"));
    // Compared character by character, "Track 10" would come first because 1 sorts before 2; by
    // value, 2 comes before 10.
    EXPECT_LT(sorted.indexOf(QStringLiteral("Track 2")), sorted.indexOf(QStringLiteral("Track 10")));
    // The three spellings have UniqueIDs 2, 3 and 5, which fixes their order here.
    EXPECT_EQ(titles(QStringLiteral("SELECT * FROM Tracks WHERE Title = 'abc' ORDER BY UniqueID")),
              QStringList({QStringLiteral("abc"), QStringLiteral("Ábc"), QStringLiteral("ABC")}));
    EXPECT_EQ(sorted.mid(0, 3),
              QStringList({QStringLiteral("abc"), QStringLiteral("Ábc"), QStringLiteral("ABC")}))
        << "equal under the collation: the next key decides";
}

TEST_F(EngineTextTest, LikeIgnoresCaseAndAccentsAndBoundValuesMatchLiterally) {
    const QString grid =
        QStringLiteral("SELECT * FROM Tracks WHERE (Tracks.SearchField LIKE '%beyonce%') AND "
                       "(Tracks.SearchField LIKE '%ALBUM%') ORDER BY Title");
    // The second condition matches all eight rows and the first only "Beyoncé Halo Some Album",
    // found by a word without capital or accent.
    EXPECT_EQ(titles(grid), QStringList({QStringLiteral("Beyoncé Halo")}));
    // Without a wildcard the pattern must cover the whole title, and the three spellings of abc
    // still match.
    EXPECT_EQ(titles(QStringLiteral("SELECT * FROM Tracks WHERE Title LIKE 'abc'")).size(), 3);

    // A search word with a quote, % and _ is bound and its wildcards escaped.
    const QString byWord =
        QStringLiteral("SELECT * FROM Tracks WHERE Tracks.SearchField LIKE ? ESCAPE '\\' ORDER BY Title");
    // The outer % signs stay wildcards, while the escaped ones stand for the characters
    // themselves, so the text must contain "it's 100%_". The quote needs no doubling because the
    // value is bound and never part of the SQL.
    EXPECT_EQ(titles(byWord, {QStringLiteral("%it's 100\\%\\_%")}),
              QStringList({QStringLiteral("It's 100%_true")}));
    EXPECT_EQ(titles(byWord, {QStringLiteral("%it's 100%")}).size(), 2) << "unescaped, % is a wildcard";
    // SQLite accepts a single character after ESCAPE, so the two in 'ab' make the statement fail.
    EXPECT_EQ(
        RaisedName([&] { titles(QStringLiteral("SELECT * FROM Tracks WHERE Title LIKE 'a' ESCAPE 'ab'")); }),
        QStringLiteral("SQLITE_ERROR"));
}

TEST_F(EngineTextTest, SchemaVersionCollationIndexesAndLinksSurviveReopening) {
    VTable tracks(database->TableForName(ModV4CC::NSStr(QStringLiteral("Tracks"))));
    VTable entries = table(*database, "PlaylistTracks");
    auto pointer = entries.CreateULongField("TrackUniqueIDPtr", 3);
    // The key side is Tracks.UniqueID and the pointer side PlaylistTracks.TrackUniqueIDPtr, so
    // both fields must exist before the link is made.
    database->CreateForeignKeyLink(ModV4CC::NSStr(QStringLiteral("PT_TrackUniqueIDLink")),
                                   tracks.GetULongField(QStringLiteral("UniqueID")).get(), pointer.get(), 1,
                                   1, 0);
    database->Close();

    // The version is read by path while the database is closed.
    EXPECT_EQ(ModV4CC::V4CC_ValentinaInstance->SchemaVersion(ModV4CC::NSStr(path("iTunes library"))), 5);
    // A new object replaces the closed one, so what follows must come from the file. It has to go
    // into the member because titles() reads through that.
    database = std::make_unique<VDatabase>();
    database->Open(ModV4CC::NSStr(path("iTunes library")));
    EXPECT_EQ(database->SchemaVersion(), 5);
    // The collation is not set again after opening; three hits for one spelling show that it was
    // stored with the database.
    EXPECT_EQ(titles(QStringLiteral("SELECT * FROM Tracks WHERE Title = 'ABC'")).size(), 3);
    const QStringList sorted = titles(QStringLiteral("SELECT * FROM Tracks ORDER BY Title"));
    EXPECT_LT(sorted.indexOf(QStringLiteral("Track 2")), sorted.indexOf(QStringLiteral("Track 10")));
    VTable reopened(database->TableForName(ModV4CC::NSStr(QStringLiteral("Tracks"))));
    reopened.SetBlank(1);
    // UniqueID 1 already belongs to "Track 10". Setting the value lies outside the checked call,
    // so the error is expected from AddRecord.
    reopened.GetULongField(QStringLiteral("UniqueID"))->SetValue(int32_t(1));
    EXPECT_EQ(RaisedName([&] { reopened.AddRecord(); }), QStringLiteral("SQLITE_CONSTRAINT"))
        << "flags 6: unique";
    database->Close();

    // What another reader of the file sees.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path("iTunes library").toUtf8().constData(), &raw), SQLITE_OK);
    // Runs one statement and returns each row as its values joined by |, with NULL as empty text.
    // The callback captures nothing, since sqlite3_exec takes a plain function pointer, and
    // reaches the list through the void pointer. Returning 0 lets the next row come.
    const auto rows = [&](const char* sql) {
        QStringList found;
        sqlite3_exec(
            raw, sql,
            [](void* list, int count, char** values, char**) {
                QStringList row;
                for (int index = 0; index < count; ++index)
                    row << QString::fromUtf8(values[index] ? values[index] : "");
                static_cast<QStringList*>(list)->append(row.join(u'|'));
                return 0;
            },
            &found, nullptr);
        return found;
    };
    EXPECT_EQ(rows("SELECT name, \"unique\" FROM pragma_index_list('Tracks')"),
              QStringList({"Tracks_UniqueID|1"}));
    // The pointer field was made with flags 3 and its index is not unique: one track may stand in
    // many playlist rows.
    EXPECT_EQ(rows("SELECT name, \"unique\" FROM pragma_index_list('PlaylistTracks')"),
              QStringList({"PlaylistTracks_TrackUniqueIDPtr|0"}));
    EXPECT_EQ(rows("SELECT * FROM quendal_engine_links"),
              QStringList({"PT_TrackUniqueIDLink|Tracks|UniqueID|PlaylistTracks|TrackUniqueIDPtr|1|1"}));
    EXPECT_EQ(
        rows("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('Tracks')"),
        QStringList({"Title|VARCHAR(504)|1|''", "SearchField|VARCHAR(1008)|1|''", "UniqueID|UINT32|1|0"}));
    // WAL mode is recorded in the database file, so a connection that never asked for it reports
    // it too.
    EXPECT_EQ(rows("PRAGMA journal_mode"), QStringList({"wal"}));
    sqlite3_close(raw);
}

TEST_F(EngineTest, AnotherProgramsSqliteFileIsRefusedByName) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path("foreign").toUtf8().constData(), &raw), SQLITE_OK);
    // Version 5 and a table called Tracks also occur in the fixture's own database, so neither can
    // be the ground for refusal; the application_id of 42 marks the file as foreign.
    sqlite3_exec(raw, "PRAGMA application_id = 42; PRAGMA user_version = 5; CREATE TABLE Tracks(x);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(raw);
    VDatabase database;
    EXPECT_EQ(RaisedName([&] { database.Open(ModV4CC::NSStr(path("foreign"))); }),
              QString::fromLatin1(platform::sqlengine::kForeignDatabase));
    EXPECT_FALSE(database.IsOpen());
    // The same object can try again after a refused open, and a missing file is reported instead
    // of being created.
    EXPECT_EQ(RaisedName([&] { database.Open(ModV4CC::NSStr(path("missing"))); }),
              QStringLiteral("SQLITE_CANTOPEN"));
}

} // namespace
