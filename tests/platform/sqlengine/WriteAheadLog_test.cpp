// A song database's write-ahead log: a commit, however large, copies nothing into the file; the
// database's write-back empties the log into the file through the writable connection, on the
// caller's thread or one of its own, without waiting for a reader still on the log; and a close
// loses nothing.
#include "sqlengine/Database.h"
#include "sqlengine/SongConnection.h"
#include "sqlengine/SqlStatement.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace platform::sqlengine;
namespace fs = std::filesystem;

// Rows of about a page each: three times the log's pages past which SQLite would copy it back.
constexpr int kRows = 3000;

class WriteAheadLog : public testing::Test {
protected:
    void SetUp() override {
        database.song = CreateSongDatabase(path.string());
        database.open = true;
        Execute(connection(), "CREATE TABLE Blobs (id INTEGER PRIMARY KEY, bytes BLOB)");
    }

    sqlite3* connection() { return database.song.connection.get(); }
    uintmax_t logBytes() const { return fs::file_size(path.string() + "-wal"); }

    // One commit of `rows` rows from `first` on.
    void writeRows(int first, int rows = kRows) {
        Execute(connection(), "BEGIN");
        for (int row = first; row < first + rows; ++row)
            Execute(connection(), "INSERT INTO Blobs VALUES (" + std::to_string(row) + ", randomblob(3900))");
        Execute(connection(), "COMMIT");
    }

    // The rows of a copy of the database file without its log: what the file alone holds.
    int64_t rowsInTheFileAlone() const {
        const fs::path copy = folder.path() / "copy";
        fs::remove(copy.string() + "-wal");
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        sqlite3* opened = nullptr;
        int64_t rows = -1;
        if (sqlite3_open_v2(copy.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* count = nullptr;
            if (sqlite3_prepare_v2(opened, "SELECT count(*) FROM Blobs", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                rows = sqlite3_column_int64(count, 0);
            sqlite3_finalize(count);
        }
        sqlite3_close(opened);
        return rows;
    }

    testsupport::TempDir folder;
    const fs::path path = folder.path() / "songs";
    DatabaseState database;
};

// The commit itself copies nothing (an import's would wait for the whole library to be copied
// and synced): the log holds it until the write-back.
TEST_F(WriteAheadLog, ALargeCommitStaysInTheLogUntilTheWriteBack) {
    writeRows(0);
    EXPECT_NE(rowsInTheFileAlone(), kRows);
    database.WriteLogBack();
    EXPECT_EQ(rowsInTheFileAlone(), kRows);
}

// However small the commit, the write-back leaves it in the file alone and the log empty.
TEST_F(WriteAheadLog, TheWriteBackEmptiesTheLogIntoTheFile) {
    for (const int rows : {1, 2 * kRows}) {
        SCOPED_TRACE(rows);
        const int64_t before = QueryInteger(connection(), "SELECT count(*) FROM Blobs");
        writeRows(int(before), rows);
        database.WriteLogBack();
        EXPECT_EQ(logBytes(), 0u);
        EXPECT_EQ(rowsInTheFileAlone(), before + rows);
    }
}

// Inside a transaction there is nothing whole to write back: the transaction goes on.
TEST_F(WriteAheadLog, TheWriteBackLeavesAnOpenTransactionAlone) {
    Execute(connection(), "BEGIN");
    Execute(connection(), "INSERT INTO Blobs VALUES (1, randomblob(10))");
    database.WriteLogBack();
    EXPECT_FALSE(sqlite3_get_autocommit(connection()));
    Execute(connection(), "COMMIT");
    database.WriteLogBack();
    EXPECT_EQ(rowsInTheFileAlone(), 1);
}

// A reader in the middle of its read keeps the log: the write-back does not wait for it (the
// busy timeout would hold the writer for seconds) and the next one, after the read, empties it.
TEST_F(WriteAheadLog, AReaderStillOnTheLogIsNotWaitedFor) {
    writeRows(0, 10);
    SongConnection reader = OpenSongDatabase(path.string(), true);
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader.connection.get(), "SELECT id FROM Blobs", -1, &reading, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);

    const auto started = std::chrono::steady_clock::now();
    database.WriteLogBack();
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(kBusyTimeoutMilliseconds / 2));
    EXPECT_GT(logBytes(), 0u);

    sqlite3_finalize(reading);
    database.WriteLogBack();
    EXPECT_EQ(logBytes(), 0u);
    EXPECT_EQ(rowsInTheFileAlone(), 10);
}

// Started on a thread of its own, the write-back leaves the caller at once and empties the log
// soon after; the close waits for one still under way.
TEST_F(WriteAheadLog, AWriteBackOnItsOwnThreadEmptiesTheLogAndTheCloseWaitsForIt) {
    writeRows(0);
    {
        const std::lock_guard lock(database.mutex);
        database.StartLogWriteBack();
    }
    EXPECT_TRUE(testsupport::WaitUntil([&] { return logBytes() == 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(rowsInTheFileAlone(), kRows);

    writeRows(kRows);
    {
        const std::lock_guard lock(database.mutex);
        database.StartLogWriteBack();
        database.StartLogWriteBack();
    }
    database.Close();
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    EXPECT_EQ(rowsInTheFileAlone(), 2 * kRows);
}

TEST_F(WriteAheadLog, ClosingAfterALargeCommitLosesNothing) {
    writeRows(0);
    database.Close();

    SongConnection song = OpenSongDatabase(path.string(), false);
    EXPECT_EQ(QueryInteger(song.connection.get(), "SELECT count(*) FROM Blobs"), kRows);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(song.connection.get(), "PRAGMA integrity_check", -1, &check, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
}

} // namespace
