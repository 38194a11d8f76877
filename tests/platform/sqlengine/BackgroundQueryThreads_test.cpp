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

class BackgroundQueryThreads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::sqlengine::RegisterClasses());
        database = Make("VDatabase");
        SendNamed(database,
                  "create:mode:segmentSize:", {NewString((folder.path() / "songs").string()), 1, 32768});
        const Id table = SendNamed(database, "createTable:", {NewString("Tracks")});
        SendNamed(table, "createLongField:", {NewString("BPM")});
        for (int row = 0; row < 100; ++row)
            insert();
    }
    void TearDown() override { Release(database); }

    void insert() const {
        SendNamed(database, "sqlExecute:", {NewString("INSERT INTO Tracks (BPM) VALUES (120000)")});
    }

    // Starts the query on `sql` with its notice going to `queue`.
    void start(V4CCBackgroundQuery& query, const char* sql) const {
        query.TaskWeight = 1;
        query.MPQueueID = queue.id();
        query.inDatabase = database;
        query.inSQLText = NewString(sql);
        ASSERT_EQ(query.RunThread(), tasks::kStatusOK);
    }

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
    while (queue.wait(&notice, tasks::kWaitImmediate) == tasks::kStatusTimeout) {
        insert();
        ++written;
    }
    EXPECT_EQ(notice.param3, tasks::kStatusOK);
    EXPECT_EQ(query.outErrorReason, 0);
    ASSERT_NE(query.outResultsCursor, 0);
    const Arg rows = SendNamed(query.outResultsCursor, "recordCount");
    EXPECT_GE(rows, 100);
    EXPECT_LE(rows, 100 + written);
    Release(query.outResultsCursor);
}

TEST_F(BackgroundQueryThreads, AFailingSelectGivesANameAndAReasonAndNoCursor) {
    V4CCBackgroundQuery query;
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
    SendNamed(database, "sqlExecute:", {NewString("INSERT INTO Tracks (BPM) VALUES (90000)")});
    V4CCBackgroundQuery query;
    const Id values[] = {NewNumber(100000)};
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
    EXPECT_EQ(wrongKind.RunThread(), tasks::kStatusParameter);

    V4CCBackgroundQuery missing;
    ASSERT_NO_FATAL_FAILURE(start(missing, "SELECT * FROM Tracks WHERE BPM < ?"));
    tasks::Notification notice;
    ASSERT_EQ(queue.wait(&notice, tasks::kWaitForever), tasks::kStatusOK);
    EXPECT_EQ(missing.outResultsCursor, 0);
    EXPECT_EQ(StringValue(missing.outErrorName), "SQLITE_RANGE");
    Release(missing.outErrorName);
    Release(missing.outErrorReason);
}

TEST_F(BackgroundQueryThreads, WithoutADatabaseFileNoTaskStarts) {
    V4CCBackgroundQuery query;
    query.MPQueueID = queue.id();
    query.inSQLText = NewString("SELECT * FROM Tracks");
    const Id neverOpened = Make("VDatabase");
    query.inDatabase = neverOpened;
    EXPECT_EQ(query.RunThread(), tasks::kStatusParameter);
    Release(neverOpened);
    query.inDatabase = database;
    query.inSQLText = 0;
    EXPECT_EQ(query.RunThread(), tasks::kStatusParameter);
    EXPECT_EQ(queue.wait(nullptr, tasks::kWaitImmediate), tasks::kStatusTimeout) << "no notice follows";
}

} // namespace
