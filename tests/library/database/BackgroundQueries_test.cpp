// The library grid's query on its background task: rows, no rows, a nil cursor, a failing
// select, a task that cannot start, each cursor released once, and the decks served while
// the main thread waits.
#include "LibraryFixtures.h"
#include "core/SystemConsole.h"
#include "fourcc/FourCC.h"
#include "library/database/BackgroundQueries.h"
#include "objrt/Runtime.h"
#include "subsystems/Subsystems.h"
#include "support/qt/CountingEnvironment.h"

#include <QFileInfo>

namespace {

using namespace librarytest;

// Opens a library of three tracks and records the console lines, message boxes and audio tasks
// around it, so that a test can tell where a failure was reported and whether audio went on
// meanwhile.
class BackgroundQueries : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Subsystems installed;
        auto counting = std::make_unique<CountingEnvironment>();
        // Taken before the pointer is moved away: the installed subsystems own the object from
        // then on, and this plain pointer only reads its counter.
        environment = counting.get();
        installed.audioEnvironment = std::move(counting);
        Subsystems::Install(std::move(installed));
        // The sink captures the fixture, which is why TearDown removes it before the fixture goes.
        SystemConsole::SetSink([this](const QString& line) { console.append(line); });
        opened = open();
        ASSERT_TRUE(opened.ok);
        const KernelLockHolder lock;
        VTracksTable& tracks = *opened.database->TracksTable;
        int32_t uniqueID = 0;
        // The order of insertion differs from the expected title order, so a query that ignored
        // ORDER BY would be noticed. The IDs become 1, 2 and 3.
        for (const char* title : {"Track 10", "Track 9", "abc"}) {
            tracks.SetBlank(1);
            tracks.UniqueID().SetValue(++uniqueID);
            tracks.Title().SetValue(ModV4CC::NSStr(QLatin1String(title)));
            tracks.AddRecord();
        }
    }
    void TearDown() override {
        // Closed first, while the sink and the installed subsystems are still in place.
        close(opened);
        SystemConsole::SetSink(nullptr);
        LibraryTest::TearDown();
        Subsystems::Install(Subsystems());
    }

    // The grid's protocol, with the properties lock held throughout.
    VCursor* query(const QString& sql, const SqlValues& values = {}) {
        // Boxes of earlier queries in the same test stay in the list, so the check below compares
        // with the count at the start.
        const qsizetype shown = boxes.Messages().size();
        ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
        // Drops the previous result first, so a failing query returns null and not the older
        // cursor. Pointers returned by earlier calls are invalid from here on.
        ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
        ModV4CC::V4CC_BackgroundQuery_inDatabase = opened.database;
        ModV4CC::V4CC_BackgroundQuery_inValues = values;
        {
            // The inner block gives the kernel lock back before the task is started and waited
            // for.
            const KernelLockHolder lock;
            ModV4CC::V4CC_BackgroundQuery_inSQLText = ModV4CC::NSStr(sql);
        }
        ModV4CC::V4CC_CreateAndRunBackgroundQuery();
        ModV4CC::V4CC_WaitUntilThreadHasCompleted();
        // The result cursor is made in this step, so it has to come after the wait and before the
        // result is read.
        ModV4CC::V4CC_CleanUpAfterThreadCompletion();
        EXPECT_EQ(boxes.Messages().size(), shown) << "no box while the lock is held";
        ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex();
        // The module variable keeps ownership; the caller's pointer is good until the next query
        // or a reset.
        return ModV4CC::V4CC_BackgroundQuery_outResultsCursor.get();
    }

    // Takes the kernel lock itself, so the tests call it before they take their own. The field is
    // fetched once and follows the cursor from row to row.
    static QStringList titles(VCursor& cursor) {
        const KernelLockHolder lock;
        QStringList found;
        const auto title = cursor.GetVarCharField(QStringLiteral("Title"));
        for (int32_t row = 0; row < cursor.RecordCount(); ++row) {
            cursor.SetPosition(row);
            found.append(title->ValueAsString());
        }
        return found;
    }

    Opened opened;
    CountingEnvironment* environment = nullptr;
    QStringList console;
};

TEST_F(BackgroundQueries, RowsInTheLibrarysOrderAndNoRows) {
    VCursor* cursor = query(QStringLiteral("SELECT * FROM Tracks ORDER BY Title"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->IsNil());
    // The library's order compares the numbers inside titles and ignores that capitals come first
    // in byte order, which would give "Track 10", "Track 9", "abc".
    EXPECT_EQ(titles(*cursor), (QStringList{"abc", "Track 9", "Track 10"}));

    cursor = query(QStringLiteral("SELECT * FROM Tracks WHERE Title = 'none'"));
    ASSERT_NE(cursor, nullptr);
    const KernelLockHolder lock;
    EXPECT_EQ(cursor->RecordCount(), 0);
    EXPECT_TRUE(console.isEmpty());
}

// The background query leaves its read-only connection with the database for the next one:
// closed first, so that the writable one, closed last, writes the log back and removes it.
TEST_F(BackgroundQueries, AfterACloseTheFileAloneIsTheLibrary) {
    ASSERT_NE(query(QStringLiteral("SELECT * FROM Tracks ORDER BY Title")), nullptr);
    ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
    close(opened);
    for (const char* companion : {"-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(databasePath() + QLatin1String(companion))) << companion;
    // The raw connection comes after the look for companions, since opening a database in WAL mode
    // can create them again.
    EXPECT_EQ(RawDatabase(databasePath()).rows("SELECT count(*) FROM Tracks"), std::vector<std::string>{"3"});
}

TEST_F(BackgroundQueries, BoundValuesReachTheSelectUnchanged) {
    VCursor* cursor = query(QStringLiteral("SELECT * FROM Tracks WHERE Title LIKE ? ORDER BY Title"),
                            {QStringLiteral("Track%")});
    ASSERT_NE(cursor, nullptr);
    // A bound value still works as a LIKE pattern, so "Track%" finds two of the three titles. With
    // "=" below, the bound text is compared as it stands and matches none.
    EXPECT_EQ(titles(*cursor), QStringList({QStringLiteral("Track 9"), QStringLiteral("Track 10")}));
    cursor = query(QStringLiteral("SELECT * FROM Tracks WHERE Title = ?"), {QStringLiteral("') OR ('a'='a")});
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(titles(*cursor), QStringList());
    EXPECT_NE(query(QStringLiteral("SELECT * FROM Tracks")), nullptr) << "no values left behind";
}

TEST_F(BackgroundQueries, AFailingSelectShowsOneBoxAfterTheLockAndTheNextQueryWorks) {
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM NoSuchTable")), nullptr);
    // query() found no new box just before it left the properties lock, so this one box was shown
    // on leaving it.
    ASSERT_EQ(boxes.Messages().size(), 1);
    const QStringList lines = boxes.Messages().front().split(QChar(13));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("A database error occurred: "));
    EXPECT_EQ(lines[1], QStringLiteral("SQLITE_ERROR"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("NoSuchTable"))) << lines[2].toStdString();
    EXPECT_EQ(console, QStringList{QStringLiteral("Quendal: ") + boxes.Messages().front()});

    VCursor* cursor = query(QStringLiteral("SELECT Title FROM Tracks"));
    ASSERT_NE(cursor, nullptr);
    const KernelLockHolder lock;
    EXPECT_EQ(cursor->RecordCount(), 3);
}

TEST_F(BackgroundQueries, ATaskThatCannotStartHangsNothing) {
    // A closed database has no file to open a connection of its own to.
    auto closed = std::make_shared<iDatabase>();
    ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
    ModV4CC::V4CC_BackgroundQuery_inDatabase = closed;
    ModV4CC::V4CC_BackgroundQuery_inSQLText = ModV4CC::NSStr(QStringLiteral("SELECT * FROM Tracks"));
    ModV4CC::V4CC_CreateAndRunBackgroundQuery();
    ModV4CC::V4CC_WaitUntilThreadHasCompleted();
    ModV4CC::V4CC_CleanUpAfterThreadCompletion();
    ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex();
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
    // The counter stands at 0 because the wait returned without running any audio task. The
    // failure leaves one console line and no box.
    EXPECT_EQ(environment->tasks, 0) << "nothing to wait for";
    EXPECT_EQ(console.size(), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_NE(query(QStringLiteral("SELECT * FROM Tracks")), nullptr) << "the next query works";
}

TEST_F(BackgroundQueries, ANilCursorIdGivesANilCursor) {
    // A default-built query object stands in for a finished task with no cursor. The clean-up must
    // answer with a cursor object that is nil, which differs from the null pointer left by a
    // failed select.
    ModV4CC::V4CC_BackgroundQueryThread = std::make_unique<V4CCBackgroundQuery>();
    ModV4CC::V4CC_CleanUpAfterThreadCompletion();
    ASSERT_NE(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
    EXPECT_TRUE(ModV4CC::V4CC_BackgroundQuery_outResultsCursor->IsNil());
}

TEST_F(BackgroundQueries, EachReplacedOrClearedCursorIsReleasedOnce) {
    // The id is copied out as a number because the cursor object itself goes when the next query
    // starts.
    const int64_t first = query(QStringLiteral("SELECT * FROM Tracks"))->ObjCRefAsInteger;
    EXPECT_NE(platform::objrt::Find(first), nullptr);
    const int64_t second = query(QStringLiteral("SELECT * FROM Tracks"))->ObjCRefAsInteger;
    EXPECT_EQ(platform::objrt::Find(first), nullptr);
    EXPECT_NE(platform::objrt::Find(second), nullptr);
    ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
    EXPECT_EQ(platform::objrt::Find(second), nullptr);
    EXPECT_TRUE(console.isEmpty()) << "nothing released twice";
}

// The text may be drained by the pool and the database closed while the task runs.
TEST_F(BackgroundQueries, TheTaskKeepsItsInputsAndTheDecksPlayWhileItRuns) {
    // The steps of query() are written out here so that the inputs can be taken away between start
    // and wait.
    ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable();
    ModV4CC::V4CC_BackgroundQuery_inDatabase = opened.database;
    // Long enough to be polled for a while.
    ModV4CC::V4CC_BackgroundQuery_inSQLText = ModV4CC::NSStr(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000)"
                       " SELECT count(*) AS total FROM n, Tracks"));
    ModV4CC::V4CC_CreateAndRunBackgroundQuery();
    // From here the test lets go of the text and the database and closes the library, so the task
    // must live on what it holds itself.
    ModV4CC::V4CC_RefreshPool();
    ModV4CC::V4CC_BackgroundQuery_inDatabase.reset();
    close(opened);
    ModV4CC::V4CC_WaitUntilThreadHasCompleted();
    ModV4CC::V4CC_CleanUpAfterThreadCompletion();
    ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex();
    EXPECT_GT(environment->tasks, 0);
    ASSERT_NE(ModV4CC::V4CC_BackgroundQuery_outResultsCursor, nullptr);
    const KernelLockHolder lock;
    // The recursive part yields 3000000 numbers, and the cross join with the three tracks makes
    // 9000000.
    EXPECT_EQ(ModV4CC::V4CC_BackgroundQuery_outResultsCursor->GetLongField(QStringLiteral("total"))
                  ->ValueAsInteger(),
              9000000);
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(BackgroundQueries, ItsMessagesAreConsumedWithoutEffect) {
    // An event without parameters must be accepted just like the one below, which carries all
    // three.
    platform::tasks::Event bare(platform::FourCC("V4CT"), platform::FourCC("V4tm"));
    EXPECT_EQ(ModV4CC::BackgroundQueryThreadMessageProc(bare), 0);
    platform::tasks::Event finished(platform::FourCC("V4CT"), platform::FourCC("V4tm"));
    finished.setInt32(platform::FourCC("V4ty"), 1);
    finished.setInt32(platform::FourCC("V4st"), 2);
    finished.setDouble(platform::FourCC("V4vl"), 1.0);
    EXPECT_EQ(ModV4CC::BackgroundQueryThreadMessageProc(finished), 0);
}

} // namespace
