// The engine's background query: its task reads the database through a connection of its
// own while the main thread goes on writing, and reports failures as two strings.
#include "objrt/Foundation.h"
#include "platform/objrt/ObjrtFixtures.h"
#include "sqlengine/BackgroundQuery.h"
#include "sqlengine/Engine.h"
#include "support/TempDir.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

namespace {

using namespace objrttest;
namespace tasks = platform::tasks;
using platform::sqlengine::V4CCBackgroundQuery;

// Runs background queries against a database in a temporary folder and checks what each leaves in
// its out fields: a cursor, or an error name and reason. The fixture fills Tracks with 100 rows,
// and start sets a query's input fields and launches it. The end of a task arrives as a
// notification in the fixture's queue, and the out fields are read only after it. The tests then
// release the cursor or the two strings they were given.
class BackgroundQueryThreads : public testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the first Make, which asks for its class by name.
        ASSERT_TRUE(platform::sqlengine::RegisterClasses());
        database = Make("VDatabase");
        SendNamed(database,
                  "create:mode:segmentSize:", {NewString((folder.path() / "songs").string()), 1, 32768});
        const Id table = SendNamed(database, "createTable:", {NewString("Tracks")});
        SendNamed(table, "createLongField:", {NewString("BPM")});
        for (int row = 0; row < 100; ++row)
            insert();
    }
    // Runs before the members are destroyed, so the database is given up while its folder and the
    // pool still exist.
    void TearDown() override { Release(database); }

    // No BEGIN is sent, so the tests count on each row being visible to another connection as soon
    // as the call returns; the exact counts of 100 and 105 below rest on that.
    void insert() const {
        SendNamed(database, "sqlExecute:", {NewString("INSERT INTO Tracks (BPM) VALUES (120000)")});
    }

    // Starts the query on `sql` with its notice going to `queue`.
    void start(V4CCBackgroundQuery& query, const char* sql) const {
        // The fields must be in place before RunThread, which refuses a query whose inputs do not
        // fit. inValues is left as the caller set it, so a test with parameters fills it before
        // calling start.
        query.TaskWeight = 1;
        query.MPQueueID = queue.id();
        query.inDatabase = database;
        query.inSQLText = NewString(sql);
        // A fatal assertion leaves only this helper, so the tests wrap their calls in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(query.RunThread(), tasks::kStatusOK);
    }

    // Runs the query on `sql` to its end, which must give a cursor.
    void finish(V4CCBackgroundQuery& query, const char* sql) const {
        ASSERT_NO_FATAL_FAILURE(start(query, sql));
        tasks::Notification notice;
        // Blocks until the task has reported; before that the out fields may still be unset.
        ASSERT_EQ(queue.wait(&notice, tasks::kWaitForever), tasks::kStatusOK);
        ASSERT_NE(query.outResultsCursor, 0);
    }

    // Runs `sql` to its end: the rows, or -1 with the failure's reason in `reason`.
    Arg rowsOf(const char* sql, std::string* reason = nullptr) const {
        V4CCBackgroundQuery query;
        start(query, sql);
        tasks::Notification notice;
        // -2 keeps a failed wait apart from a failed query, which gives -1. Neither can be
        // mistaken for a row count.
        if (queue.wait(&notice, tasks::kWaitForever) != tasks::kStatusOK)
            return -2;
        if (query.outResultsCursor == 0) {
            // The reason is copied into the caller's string before the object holding it is
            // released below.
            if (reason)
                *reason = StringValue(query.outErrorReason);
            Release(query.outErrorName);
            Release(query.outErrorReason);
            return -1;
        }
        // Counted before the release, since the cursor may not be used after it.
        const Arg rows = SendNamed(query.outResultsCursor, "recordCount");
        Release(query.outResultsCursor);
        return rows;
    }

    // Declared first and therefore destroyed last, after the queue and the folder.
    ScopedPool pool;
    testsupport::TempDir folder;
    tasks::NotificationQueue queue;
    Id database = 0;
};

TEST_F(BackgroundQueryThreads, ReadsTheLastCommitWhileTheMainThreadWrites) {
    V4CCBackgroundQuery query;
    ASSERT_NO_FATAL_FAILURE(start(query, "SELECT * FROM Tracks ORDER BY BPM"));
    int written = 0;
    tasks::Notification notice;
    // Polls without blocking, so an insert goes in between any two looks at the queue. The loop
    // ends on the first answer other than a timeout, and may end before a single insert.
    while (queue.wait(&notice, tasks::kWaitImmediate) == tasks::kStatusTimeout) {
        insert();
        ++written;
    }
    // The notification carries the task's status in param3.
    EXPECT_EQ(notice.param3, tasks::kStatusOK);
    EXPECT_EQ(query.outErrorReason, 0);
    ASSERT_NE(query.outResultsCursor, 0);
    const Arg rows = SendNamed(query.outResultsCursor, "recordCount");
    // The moment at which the task reads is not fixed, so only bounds can be checked. With 40
    // inserts made before the notice, any count from 100 to 140 is right.
    EXPECT_GE(rows, 100);
    EXPECT_LE(rows, 100 + written);
    Release(query.outResultsCursor);
}

TEST_F(BackgroundQueryThreads, AFailingSelectGivesANameAndAReasonAndNoCursor) {
    V4CCBackgroundQuery query;
    // The missing table is found by the task and not by RunThread: start still sees kStatusOK, and
    // the failure comes with the notification.
    ASSERT_NO_FATAL_FAILURE(start(query, "SELECT * FROM NoSuchTable"));
    tasks::Notification notice;
    ASSERT_EQ(queue.wait(&notice, tasks::kWaitForever), tasks::kStatusOK);
    EXPECT_EQ(query.outResultsCursor, 0);
    EXPECT_EQ(StringValue(query.outErrorName), "SQLITE_ERROR");
    EXPECT_NE(StringValue(query.outErrorReason).find("NoSuchTable"), std::string::npos);
    Release(query.outErrorName);
    Release(query.outErrorReason);
}

TEST_F(BackgroundQueryThreads, BindsItsValuesToTheSelectsParameters) {
    // The one row below the bound: of 101 rows, 100 hold 120000 and this one 90000, so BPM <
    // 100000 must count exactly 1.
    SendNamed(database, "sqlExecute:", {NewString("INSERT INTO Tracks (BPM) VALUES (90000)")});
    V4CCBackgroundQuery query;
    const Id values[] = {NewNumber(100000)};
    // Set before start, because the task may run as soon as RunThread returns.
    query.inValues = NewArray(values);
    ASSERT_NO_FATAL_FAILURE(start(query, "SELECT * FROM Tracks WHERE BPM < ?"));
    tasks::Notification notice;
    ASSERT_EQ(queue.wait(&notice, tasks::kWaitForever), tasks::kStatusOK);
    ASSERT_NE(query.outResultsCursor, 0);
    EXPECT_EQ(SendNamed(query.outResultsCursor, "recordCount"), 1);
    Release(query.outResultsCursor);
}

TEST_F(BackgroundQueryThreads, ValuesThatAreNoArrayOrMissStartNoTask) {
    V4CCBackgroundQuery wrongKind;
    wrongKind.MPQueueID = queue.id();
    wrongKind.inDatabase = database;
    wrongKind.inSQLText = NewString("SELECT * FROM Tracks WHERE BPM < ?");
    wrongKind.inValues = NewString("100000");
    // Refused on the calling thread. No notification may follow either: the queue is shared, and
    // the wait below would take it for the one of the second query.
    EXPECT_EQ(wrongKind.RunThread(), tasks::kStatusParameter);

    V4CCBackgroundQuery missing;
    // Here the SQL has a parameter but inValues was not set. This gets past RunThread and fails in
    // the task.
    ASSERT_NO_FATAL_FAILURE(start(missing, "SELECT * FROM Tracks WHERE BPM < ?"));
    tasks::Notification notice;
    ASSERT_EQ(queue.wait(&notice, tasks::kWaitForever), tasks::kStatusOK);
    EXPECT_EQ(missing.outResultsCursor, 0);
    // SQLite itself reads an unbound parameter as NULL, and BPM < NULL matches no row. The error
    // keeps a forgotten value from looking like an empty result.
    EXPECT_EQ(StringValue(missing.outErrorName), "SQLITE_RANGE");
    Release(missing.outErrorName);
    Release(missing.outErrorReason);
}

// The queries of one database share a connection kept between them: each still reads the last
// commit and the schema as it is now, and a database closed and opened on another file is
// read from that file.
TEST_F(BackgroundQueryThreads, EachQueryReadsTheDatabaseAsItIsNow) {
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks"), 100);
    for (int row = 0; row < 5; ++row)
        insert();
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks"), 105);

    // Renames the table through the main connection, so the connection kept for queries has to
    // notice a schema change it did not make.
    SendNamed(database, "sqlExecute:", {NewString("ALTER TABLE Tracks RENAME TO Aside")});
    std::string reason;
    // The same text gave 105 rows a moment ago; a statement or schema kept from then would still
    // find the table.
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks", &reason), -1);
    EXPECT_NE(reason.find("Tracks"), std::string::npos) << reason;
    EXPECT_EQ(rowsOf("SELECT * FROM Aside"), 105);
    SendNamed(database, "sqlExecute:", {NewString("ALTER TABLE Aside RENAME TO Tracks")});
    // Back under its old name, the table still has all its rows: the first 100 and the 5 added
    // since, each with 120000.
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks WHERE BPM = 120000"), 105);

    // A column the main connection adds is among the next query's columns: the kept
    // connection reads the changed schema before it prepares "*".
    SendNamed(database,
              "sqlExecute:", {NewString("ALTER TABLE Tracks ADD COLUMN Added INTEGER NOT NULL DEFAULT 7")});
    {
        V4CCBackgroundQuery query;
        ASSERT_NO_FATAL_FAILURE(finish(query, "SELECT * FROM Tracks"));
        const Id added = SendNamed(query.outResultsCursor, "longFieldForName:", {NewString("Added")});
        ASSERT_NE(added, 0);
        // The rows were there before the column was, so 7 can only come from the column's default.
        EXPECT_EQ(SendNamed(added, "value"), 7);
        // No cursor of the old file is left when the database is closed below.
        Release(query.outResultsCursor);
    }

    SendNamed(database, "close");
    const Id other = Make("VDatabase");
    SendNamed(other, "create:mode:segmentSize:", {NewString((folder.path() / "other").string()), 1, 32768});
    const Id table = SendNamed(other, "createTable:", {NewString("Tracks")});
    SendNamed(table, "createLongField:", {NewString("BPM")});
    SendNamed(other, "sqlExecute:", {NewString("INSERT INTO Tracks (BPM) VALUES (1)")});
    // Closed before the first database opens the same file, so its row is complete there and
    // nothing else holds the file.
    SendNamed(other, "close");
    SendNamed(database, "open:", {NewString((folder.path() / "other").string())});
    // One row against 105 tells the two files apart: a kept connection still on the old file would
    // give 105.
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks"), 1) << "the other file's rows";
    Release(other);
}

TEST_F(BackgroundQueryThreads, AFinishedQuerysCursorReadsItsRowsButWritesNothing) {
    V4CCBackgroundQuery query;
    ASSERT_NO_FATAL_FAILURE(finish(query, "SELECT BPM FROM Tracks"));
    // The first cursor is still unreleased here, so a second query must neither wait for it nor
    // disturb it.
    EXPECT_EQ(rowsOf("SELECT * FROM Tracks"), 100) << "a second query while the first cursor lives";
    const Id bpm = SendNamed(query.outResultsCursor, "longFieldForName:", {NewString("BPM")});
    ASSERT_NE(bpm, 0);
    // No move to a row is needed first: the new cursor already stands on one.
    EXPECT_EQ(SendNamed(bpm, "value"), 120000);
    // Setting the field's value is accepted; the refusal comes only when updateRecord tries to
    // store it.
    SendNamed(bpm, "setValue:", {7});
    const std::string reason = RaisedReason([&] { SendNamed(query.outResultsCursor, "updateRecord"); });
    EXPECT_NE(reason.find("only reads"), std::string::npos) << reason;
    Release(query.outResultsCursor);
}

// A text answer shows the text where the cursor keeps it: an answer retained beyond its
// cursor keeps the rows it shows.
TEST_F(BackgroundQueryThreads, ATextAnswerRetainedOutlivesItsCursor) {
    V4CCBackgroundQuery query;
    ASSERT_NO_FATAL_FAILURE(finish(query, "SELECT 'Björk' AS Title, BPM FROM Tracks"));
    const Id title = SendNamed(query.outResultsCursor, "varCharFieldForName:", {NewString("Title")});
    ASSERT_NE(title, 0);
    const Id answer = SendNamed(title, "value");
    // Retained before the cursor is released. Without this the answer could go away together with
    // its cursor, and the reads below would touch freed memory.
    Retain(answer);
    Release(query.outResultsCursor);
    EXPECT_STREQ(reinterpret_cast<const char*>(SendNamed(answer, "UTF8String")), "Björk");
    // The length counts UTF-8 bytes and not letters: ö takes two bytes, so the five letters of
    // Björk give 6.
    EXPECT_EQ(SendNamed(answer, "length"), Arg(std::string("Björk").size()));
    // Balances the Retain above.
    Release(answer);
}

TEST_F(BackgroundQueryThreads, WithoutADatabaseFileNoTaskStarts) {
    V4CCBackgroundQuery query;
    query.MPQueueID = queue.id();
    query.inSQLText = NewString("SELECT * FROM Tracks");
    // Made but given no file by create or open, so there is nothing a connection of the query's
    // own could read.
    const Id neverOpened = Make("VDatabase");
    query.inDatabase = neverOpened;
    EXPECT_EQ(query.RunThread(), tasks::kStatusParameter);
    Release(neverOpened);
    // The other half: a good database, but no SQL text.
    query.inDatabase = database;
    query.inSQLText = 0;
    EXPECT_EQ(query.RunThread(), tasks::kStatusParameter);
    // Both refusals above named this queue or kept it, so a notification from either would be
    // found here.
    EXPECT_EQ(queue.wait(nullptr, tasks::kWaitImmediate), tasks::kStatusTimeout) << "no notice follows";
}

} // namespace
