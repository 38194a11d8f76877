// Tables, typed fields, records and cursors of the engine through the wrappers, on
// temporary song database files.
#include "EngineFixtures.h"

#include <climits>

namespace {

using enginetest::EngineTest;
using enginetest::RaisedName;

// One column of every kind: how it is made, a value written, and what reads back.
struct Kind {
    const char* name;
    // Each function receives the table or field it works on, so the same list can describe columns
    // of any table.
    std::function<std::unique_ptr<VField>(VTable&)> create;
    std::function<void(VField&)> write;
    QString text;    // a text column's value written, read back whole
    int32_t integer; // a numeric column's value as the Integer reads it back
    bool asBoolean;  // ValueAsBoolean of the written value
};

// 600 letters and 11 more characters make 611, or 1211 bytes in UTF-8 since "é" takes two. That is
// longer than the lengths 16 and 504 given for the columns it is written to, and it must still
// come back whole.
const QString kLongText = QString(600, u'é') + QStringLiteral(" last words");

// The order of this list is the order in which the columns are created, and the test reads them
// back by that position. Numeric entries leave the text as a null QString, which IsTextKind relies
// on.
std::vector<Kind> Kinds() {
    return {
        {"Album", [](VTable& t) { return t.CreateVarCharField("Album", 504); },
         [](VField& f) { f.SetValue(ModV4CC::NSStr(QStringLiteral("Beyoncé — 東京 🎧"))); },
         QStringLiteral("Beyoncé — 東京 🎧"), 0, false},
        {"SearchField", [](VTable& t) { return t.CreateVarCharField("SearchField", 16); },
         [](VField& f) { f.SetValue(ModV4CC::NSStr(kLongText)); }, kLongText, 0, false},
        // Texts passed as UTF-8 bytes, short and long, rather than as string objects.
        {"Artist", [](VTable& t) { return t.CreateVarCharField("Artist", 504); },
         [](VField& f) { f.SetText(QStringLiteral("Sigur Rós & Motörhead")); },
         QStringLiteral("Sigur Rós & Motörhead"), 0, false},
        {"Grouping", [](VTable& t) { return t.CreateVarCharField("Grouping", 504); },
         [](VField& f) { f.SetText(kLongText); }, kLongText, 0, false},
        {"Comments", [](VTable& t) { return t.CreateTextField("Comments", 256); },
         [](VField& f) { f.SetValue(ModV4CC::NSStr(QStringLiteral("line one\rline two"))); },
         QStringLiteral("line one\rline two"), 0, false},
        {"HasVideo",
         [](VTable& t) { return t.CreateBooleanField("HasVideo"); },
         [](VField& f) { f.SetValue(true); },
         {},
         1,
         true},
        {"MyRating",
         [](VTable& t) { return t.CreateByteField("MyRating"); },
         [](VField& f) { f.SetValue(int32_t(100)); },
         {},
         100,
         true},
        {"Year",
         [](VTable& t) { return t.CreateUShortField("Year"); },
         [](VField& f) { f.SetValue(int32_t(65535)); },
         {},
         65535,
         true},
        {"StartPoint",
         [](VTable& t) { return t.CreateLongField("StartPoint"); },
         [](VField& f) { f.SetValue(int32_t(-1)); },
         {},
         -1,
         true},
        {"UniqueID",
         [](VTable& t) { return t.CreateULongField("UniqueID", 6); },
         [](VField& f) { f.SetValue(int32_t(INT32_MIN)); },
         {},
         INT32_MIN,
         true},
        {"Ptr",
         [](VTable& t) { return t.CreateULongField("Ptr", 3); },
         [](VField& f) { f.SetValue(int32_t(7)); },
         {},
         7,
         true},
    };
}

// Tests for null, not for empty, so a text column whose expected value was an empty literal would
// still count as text.
bool IsTextKind(const Kind& kind) {
    return !kind.text.isNull();
}

TEST_F(EngineTest, TypedFieldsRecordsAndBlanksByNameAndByPosition) {
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    const std::vector<Kind> kinds = Kinds();
    // Runs parallel to `kinds`: fields[i] writes the column that kinds[i] describes. Both loops
    // below depend on that.
    std::vector<std::unique_ptr<VField>> fields;
    for (const Kind& kind : kinds)
        fields.push_back(kind.create(tracks));
    EXPECT_EQ(tracks.RecordCount(), 0);
    EXPECT_FALSE(tracks.FirstRecord()) << "no records";

    // A blank record, then one with every value.
    tracks.SetBlank(1);
    tracks.AddRecord();
    // Blanking again starts the second record from empty values. The writes that follow go into
    // this pending record, and AddRecord stores it.
    tracks.SetBlank(1);
    for (size_t index = 0; index < kinds.size(); ++index)
        kinds[index].write(*fields[index]);
    tracks.AddRecord();
    EXPECT_EQ(tracks.RecordCount(), 2);

    // Through the table's own moves, by name; and through a cursor, by position.
    ASSERT_TRUE(tracks.FirstRecord());
    for (const Kind& kind : kinds) {
        // The getter's type does not limit what may be read: numeric columns are fetched as
        // VarChar here, and text columns as Long further down.
        auto field = tracks.GetVarCharField(QString::fromLatin1(kind.name));
        if (IsTextKind(kind))
            EXPECT_EQ(field->ValueAsString(), QString()) << kind.name << ": blank text";
        else
            EXPECT_EQ(field->ValueAsInteger(), 0) << kind.name << ": blank number";
    }
    ASSERT_TRUE(tracks.NextRecord());
    EXPECT_FALSE(tracks.NextRecord()) << "past the end";
    EXPECT_TRUE(tracks.PrevRecord());
    // Leaves the table on its second record, the one with the values, which the fields fetched by
    // name below read from.
    EXPECT_TRUE(tracks.LastRecord());
    auto cursor = select(*database, QStringLiteral("SELECT * FROM Tracks ORDER BY rowid"));
    ASSERT_EQ(cursor->RecordCount(), 2);
    // Record positions count from 0, so 1 is the second record. Ordering by rowid keeps the order
    // in which the records were added.
    cursor->SetPosition(1);
    for (size_t index = 0; index < kinds.size(); ++index) {
        const Kind& kind = kinds[index];
        auto byName = tracks.GetLongField(QString::fromLatin1(kind.name));
        // Column positions count from 1, unlike record positions, hence the added one.
        auto byPosition = cursor->GetLongField(int32_t(index) + 1);
        for (VField* field : {byName.get(), byPosition.get()}) {
            if (IsTextKind(kind)) {
                EXPECT_EQ(field->ValueAsString(), kind.text) << kind.name;
            } else {
                EXPECT_EQ(field->ValueAsInteger(), kind.integer) << kind.name;
                EXPECT_EQ(field->ValueAsBoolean(), kind.asBoolean) << kind.name;
            }
        }
    }
    // An unknown name or a position one past the last column gives a nil field and does not raise.
    EXPECT_TRUE(tracks.GetLongField(QStringLiteral("NoSuchColumn"))->IsNil());
    EXPECT_TRUE(cursor->GetLongField(int32_t(kinds.size()) + 1)->IsNil());
    EXPECT_FALSE(fields[0]->IsNullable());

    // The ULong keeps its 32 unsigned bits: SQL finds it by the unsigned number.
    auto found = select(*database, QStringLiteral("SELECT UniqueID FROM Tracks WHERE UniqueID = ?"),
                        {int64_t(2147483648)});
    ASSERT_EQ(found->RecordCount(), 1);
    // INT32_MIN and 2147483648 are the same 32 bits, read once as signed and once as unsigned. The
    // select above finds the record by the unsigned number, and the wrapper returns the signed
    // one.
    EXPECT_EQ(found->GetULongField(1)->ValueAsInteger(), INT32_MIN);
}

TEST_F(EngineTest, CursorsMoveAnywhereAndWriteBackOverOneTableOnly) {
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    auto title = tracks.CreateVarCharField("Title", 504);
    auto id = tracks.CreateULongField("UniqueID", 6);
    VTable entries = table(*database, "PlaylistTracks");
    auto pointer = entries.CreateULongField("TrackUniqueIDPtr", 3);
    // Track n gets ID n, and an entry of the second table points at the same number, so the join
    // further down yields one record per track.
    for (int32_t number = 1; number <= 3; ++number) {
        tracks.SetBlank(1);
        // A value set twice: the second one, whole, and nothing of the longer first.
        title->SetValue(ModV4CC::NSStr(QStringLiteral("A longer title, replaced before the add")));
        title->SetValue(ModV4CC::NSStr(QStringLiteral("Track %1").arg(number)));
        id->SetValue(number);
        tracks.AddRecord();
        entries.SetBlank(1);
        pointer->SetValue(number);
        entries.AddRecord();
    }

    auto cursor =
        select(*database, QStringLiteral("select Title from Tracks where UniqueID >= ? order by UniqueID"),
               {int64_t(2)});
    ASSERT_EQ(cursor->RecordCount(), 2);
    // The field belongs to the cursor, not to one record, so the same object reads "Track 3" after
    // the move.
    auto field = cursor->GetVarCharField(1);
    EXPECT_EQ(field->ValueAsString(), QStringLiteral("Track 2")) << "a new cursor stands on its first record";
    cursor->SetPosition(1);
    EXPECT_EQ(field->ValueAsString(), QStringLiteral("Track 3"));
    // Two records allow positions 0 and 1, so these are the nearest values outside. The refused
    // moves leave the cursor on position 1, which the update below relies on.
    for (int32_t outside : {-1, 2})
        EXPECT_EQ(RaisedName([&] { cursor->SetPosition(outside); }), QStringLiteral("SQLITE_RANGE"))
            << outside;
    // Setting the value changes the cursor's current record, and UpdateRecord writes it to the
    // table. The new select afterwards shows that it arrived there and not just in the cursor.
    field->SetValue(ModV4CC::NSStr(QStringLiteral("Renamed")));
    cursor->UpdateRecord();
    EXPECT_EQ(field->ValueAsString(), QStringLiteral("Renamed"));
    auto again = select(*database, QStringLiteral("select Title from Tracks where UniqueID = 3"));
    EXPECT_EQ(again->GetVarCharField(1)->ValueAsString(), QStringLiteral("Renamed"));
    EXPECT_EQ(
        select(*database, QStringLiteral("select Title from Tracks where Title = 'Track 2'"))->RecordCount(),
        1)
        << "only the current record was written";

    auto joined = select(*database, QStringLiteral("SELECT * FROM Tracks, PlaylistTracks WHERE "
                                                   "PlaylistTracks.TrackUniqueIDPtr = Tracks.UniqueID "
                                                   "ORDER BY Tracks.UniqueID"));
    ASSERT_EQ(joined->RecordCount(), 3);
    // Every column of every record, the records visited backwards.
    auto joinedTitle = joined->GetVarCharField(1);
    auto joinedId = joined->GetULongField(2);
    auto joinedPointer = joined->GetULongField(3);
    for (int32_t record = 2; record >= 0; --record) {
        joined->SetPosition(record);
        // Record 2 is track 3, which was renamed above. Record 0 is "Track 1".
        const QString expected =
            record == 2 ? QStringLiteral("Renamed") : QStringLiteral("Track %1").arg(record + 1);
        EXPECT_EQ(joinedTitle->ValueAsString(), expected) << record;
        EXPECT_EQ(joinedId->ValueAsInteger(), record + 1) << record;
        EXPECT_EQ(joinedPointer->ValueAsInteger(), record + 1) << record;
    }
    joined->GetVarCharField(QStringLiteral("Title"))->SetValue(ModV4CC::NSStr(QStringLiteral("x")));
    // A cursor over two tables can be read and moved, but has no single table to write back to, so
    // the update is refused.
    EXPECT_EQ(RaisedName([&] { joined->UpdateRecord(); }), QStringLiteral("SQLITE_MISUSE"));

    auto empty = select(*database, QStringLiteral("SELECT * FROM Tracks WHERE UniqueID = 99"));
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_FALSE(empty->FirstRecord());
    // An empty cursor can be made and counted, but it has no current record from which a value
    // could be read.
    EXPECT_EQ(RaisedName([&] { empty->GetVarCharField(1)->ValueAsString(); }),
              QStringLiteral("SQLITE_RANGE"));
}

TEST_F(EngineTest, RefusesWhatWouldRunOtherThanAsked) {
    using platform::sqlengine::SentValue;
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    tracks.CreateVarCharField("Title", 504);
    auto bpm = tracks.CreateLongField("BPM");
    struct Refusal {
        const char* what;
        std::function<void()> call;
        const char* name;
    };
    // The calls run one after another on the same database, so each refusal must leave it fit for
    // the next. "tracks" counts as made twice because SQLite compares table names without regard
    // to case.
    const std::vector<Refusal> refusals = {
        {"a second statement",
         [&] {
             database->SQLExecute(ModV4CC::NSStr(QStringLiteral("DELETE FROM Tracks; DROP TABLE Tracks")));
         },
         "SQLITE_MISUSE"},
        {"a select with a second statement",
         [&] { select(*database, QStringLiteral("SELECT * FROM Tracks; DROP TABLE Tracks")); },
         "SQLITE_MISUSE"},
        {"a select that writes", [&] { select(*database, QStringLiteral("DROP TABLE Tracks")); },
         "SQLITE_MISUSE"},
        {"a missing table, when the select is made",
         [&] { select(*database, QStringLiteral("SELECT * FROM Nothing")); }, "SQLITE_ERROR"},
        {"a missing column", [&] { select(*database, QStringLiteral("SELECT Nothing FROM Tracks")); },
         "SQLITE_ERROR"},
        {"too few values", [&] { select(*database, QStringLiteral("SELECT * FROM Tracks WHERE Title = ?")); },
         "SQLITE_RANGE"},
        {"a table made twice", [&] { table(*database, "tracks"); }, "SQLITE_ERROR"},
        {"a file where one is", [&] { created("songs"); }, "SQLITE_CANTOPEN"},
        {"a nullable column", [&] { tracks.GetVarCharField(1)->SetIsNullable(true); }, "SQLITE_MISUSE"},
        {"text bytes into a numeric column", [&] { bpm->SetText(QStringLiteral("120")); }, "SQLITE_MISMATCH"},
        {"a whole record with a number for a text column",
         [&] {
             // Whole records are given in column order, Title first and BPM second, so this number
             // falls on the text column.
             tracks.AddRecordValues(std::vector<SentValue>{{SentValue::Kind::Number, 1, nullptr, 0}});
         },
         "SQLITE_MISMATCH"},
        {"a whole record with text for a numeric column",
         [&] {
             // The first value is left at its default for Title, so that the text "120" of three
             // bytes reaches the numeric BPM.
             tracks.AddRecordValues(std::vector<SentValue>{{}, {SentValue::Kind::Text, 0, "120", 3}});
         },
         "SQLITE_MISMATCH"},
        {"a whole record with a text of no bytes",
         [&] {
             // The length says three bytes but there is no address to read them from, so it must
             // be refused before it is read.
             tracks.AddRecordValues(std::vector<SentValue>{{SentValue::Kind::Text, 0, nullptr, 3}});
         },
         "SQLITE_MISUSE"},
        {"a whole record of more values than columns",
         [&] { tracks.AddRecordValues(std::vector<SentValue>(3)); }, "SQLITE_RANGE"},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(RaisedName(refusal.call), QString::fromLatin1(refusal.name)) << refusal.what;
    // Several of the texts above contain DROP TABLE. The table still being found shows that
    // neither the first nor the second statement of a refused text took effect.
    EXPECT_FALSE(database->TableForName(ModV4CC::NSStr(QStringLiteral("Tracks"))).IsNil())
        << "nothing dropped";
    EXPECT_EQ(tracks.RecordCount(), 0) << "no refused record added";
    EXPECT_TRUE(database->TableForName(ModV4CC::NSStr(QStringLiteral("Nothing"))).IsNil());
    EXPECT_THROW(
        database->CreateForeignKeyLink(ModV4CC::NSStr(QStringLiteral("L")), nullptr, nullptr, 1, 1, 0),
        NilObjectException);
}

TEST_F(EngineTest, ObjectsThatOutliveWhatHoldsThemRaise) {
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    auto title = tracks.CreateVarCharField("Title", 504);
    tracks.SetBlank(1);
    tracks.AddRecord();
    auto cursor = select(*database, QStringLiteral("SELECT * FROM Tracks"));
    auto cursorField = cursor->GetVarCharField(1);
    // This is the read made before the drop. The later check that the cursor keeps its rows relies
    // on it.
    EXPECT_EQ(cursor->RecordCount(), 1);

    database->SQLExecute(ModV4CC::NSStr(QStringLiteral("DROP TABLE Tracks")));
    // The wrappers outlive the table they were made for. Using them has to raise, as there is no
    // column or table behind them any more.
    EXPECT_THROW(title->ValueAsString(), CocoaException) << "a field of a dropped table";
    EXPECT_THROW(tracks.AddRecord(), CocoaException) << "a dropped table";
    EXPECT_EQ(cursorField->ValueAsString(), QString()) << "a cursor read before the drop keeps its rows";

    // A table whose creation a rollback undid.
    database->BeginTransaction();
    // Created inside the transaction, so the rollback removes the table as well as its contents,
    // while the field wrapper stays behind.
    VTable undone = table(*database, "Undone");
    auto undoneField = undone.CreateLongField("BPM");
    database->Rollback();
    EXPECT_THROW(undoneField->ValueAsInteger(), CocoaException);
    EXPECT_TRUE(database->TableForName(ModV4CC::NSStr(QStringLiteral("Undone"))).IsNil());

    VTable kept = table(*database, "Kept");
    auto keptField = kept.CreateLongField("BPM");
    database->Close();
    EXPECT_FALSE(database->IsOpen());
    EXPECT_THROW(cursor->RecordCount(), CocoaException) << "a cursor of a closed database";
    EXPECT_THROW(cursorField->ValueAsString(), CocoaException);
    EXPECT_THROW(keptField->ValueAsInteger(), CocoaException);
    database->Open(ModV4CC::NSStr(path("songs")));
    // Opening the same file again does not revive older cursors or tables. They have to be fetched
    // anew, as `reopened` is below.
    EXPECT_THROW(cursor->FirstRecord(), CocoaException) << "still stale after the database opened again";
    EXPECT_THROW(kept.RecordCount(), CocoaException);
    VTable reopened(database->TableForName(ModV4CC::NSStr(QStringLiteral("Kept"))));
    EXPECT_EQ(reopened.RecordCount(), 0);

    // Destroys the database object itself, not just its connection, while a table wrapper made
    // from it is still around.
    database.reset();
    EXPECT_THROW(reopened.RecordCount(), CocoaException) << "the database object has gone";
}

// The same SQL texts run again and again reuse their prepared statements: each run starts
// clean after a failure, sees a changed table, and a close leaves none behind.
TEST_F(EngineTest, StatementsRunAgainAfterAFailureAChangedTableAndAClose) {
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    tracks.CreateULongField("UniqueID", 6);
    // One unchanging SQL text, so that repeated calls meet the same prepared statement. The result
    // is the number of records inserted.
    const auto insert = [&](int64_t id) {
        return database->SQLExecute(
            ModV4CC::NSStr(QStringLiteral("INSERT INTO Tracks (UniqueID) VALUES (?)")), {id});
    };
    EXPECT_EQ(insert(1), 1);
    // ID 1 is in the table already, so the insert breaks the column's uniqueness.
    EXPECT_EQ(RaisedName([&] { insert(1); }), QStringLiteral("SQLITE_CONSTRAINT"));
    EXPECT_EQ(insert(2), 1) << "the failed insert's statement, reset";
    const QString byID = QStringLiteral("SELECT * FROM Tracks WHERE UniqueID = ?");
    EXPECT_EQ(select(*database, byID, {int64_t(2)})->RecordCount(), 1);
    // The run before bound the value 2. If that binding stayed with the statement, this select
    // would find a record where it should raise for the missing value.
    EXPECT_EQ(RaisedName([&] { select(*database, byID); }), QStringLiteral("SQLITE_RANGE"));
    EXPECT_EQ(select(*database, byID, {int64_t(1)})->RecordCount(), 1) << "no binding left over";

    // The select by ID has been prepared already. Its star must take in the new column on the next
    // run and not keep the columns of the first.
    tracks.CreateVarCharField("Title", 504);
    database->SQLExecute(ModV4CC::NSStr(QStringLiteral("UPDATE Tracks SET Title = 'Added'")));
    auto cursor = select(*database, byID, {int64_t(2)});
    ASSERT_FALSE(cursor->GetVarCharField(QStringLiteral("Title"))->IsNil()) << "a column added since";
    EXPECT_EQ(cursor->GetVarCharField(QStringLiteral("Title"))->ValueAsString(), QStringLiteral("Added"));

    // Made but not read, so the select is still waiting when the database closes. Asking for its
    // count afterwards has to raise.
    auto neverRun = select(*database, byID, {int64_t(1)});
    database->Close();
    EXPECT_THROW(neverRun->RecordCount(), CocoaException);
    database->Open(ModV4CC::NSStr(path("songs")));
    EXPECT_EQ(select(*database, byID, {int64_t(1)})->RecordCount(), 1);
}

TEST_F(EngineTest, TransactionsCommitAtFlushAndRollBack) {
    auto database = created("songs");
    VTable tracks = table(*database, "Tracks");
    tracks.CreateLongField("BPM");
    // Adds one blank record. Whether it lasts depends on the transaction that is open at the time.
    const auto add = [&] {
        tracks.SetBlank(1);
        tracks.AddRecord();
    };
    database->BeginTransaction();
    add();
    database->Rollback();
    EXPECT_EQ(tracks.RecordCount(), 0);
    database->BeginTransaction();
    add();
    add();
    // Flush ends the open transaction and keeps its two records, so the next add stands outside
    // any transaction and needs no commit of its own.
    database->Flush();
    add(); // outside a transaction: on its own
    database->Close();
    database->Open(ModV4CC::NSStr(path("songs")));
    // None from the rolled-back transaction, two flushed and one added alone make 3. They are
    // counted after reopening, so they come from the file, and through a new table wrapper,
    // because a close leaves the old one stale.
    EXPECT_EQ(VTable(database->TableForName(ModV4CC::NSStr(QStringLiteral("Tracks")))).RecordCount(), 3);
}

} // namespace
