// A writable song connection copies its write-ahead log back into the database file on a thread
// of its own: the file alone comes to hold a large commit while the connection stays open, the
// log is then written from its start again, and a connection closed while a copy runs loses
// nothing.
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
using testsupport::WaitUntil;

// How long a copy may take on a loaded machine.
constexpr std::chrono::seconds kCopyTime{30};

// Rows of about a page each: three times the log's pages that start a copy.
constexpr int kRows = 3 * WalCheckpointer::kCheckpointFrames;

class WalCheckpointerTest : public testing::Test {
protected:
    void SetUp() override {
        song = CreateSongDatabase(path.string());
        Execute(connection(), "CREATE TABLE Blobs (id INTEGER PRIMARY KEY, bytes BLOB)");
    }

    sqlite3* connection() const { return song.connection.get(); }

    // One commit of kRows rows from `first` on.
    void writeRows(int first) const {
        Execute(connection(), "BEGIN");
        for (int row = first; row < first + kRows; ++row)
            Execute(connection(), "INSERT INTO Blobs VALUES (" + std::to_string(row) + ", randomblob(3900))");
        Execute(connection(), "COMMIT");
    }

    // The rows of a copy of the database file without its log: what the file alone holds. -1
    // while a copy is under way and the file is not whole.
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

    // Whether the whole log is marked as copied: the file synced too. Busy while a copy runs.
    bool logCopied() const {
        int logFrames = 0;
        int copiedFrames = 0;
        return sqlite3_wal_checkpoint_v2(connection(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                         &copiedFrames) == SQLITE_OK &&
               logFrames == copiedFrames;
    }

    testsupport::TempDir folder;
    const fs::path path = folder.path() / "songs";
    SongConnection song;
};

TEST_F(WalCheckpointerTest, TheFileComesToHoldALargeCommitAndTheLogIsWrittenFromItsStartAgain) {
    writeRows(0);
    EXPECT_TRUE(WaitUntil([&] { return rowsInTheFileAlone() == kRows; }, kCopyTime));
    // Past its pages (the file holds them), the copy has only its sync left: the check finds
    // nothing to copy for it.
    EXPECT_TRUE(WaitUntil([&] { return logCopied(); }, kCopyTime));
    const uintmax_t logBytes = fs::file_size(path.string() + "-wal");

    writeRows(kRows);
    EXPECT_TRUE(WaitUntil([&] { return rowsInTheFileAlone() == 2 * kRows; }, kCopyTime));
    // Appended to instead, the log would have doubled.
    EXPECT_LT(fs::file_size(path.string() + "-wal"), logBytes + logBytes / 2);
}

TEST_F(WalCheckpointerTest, ClosingWhileACopyRunsLosesNothing) {
    writeRows(0);
    song = SongConnection();

    song = OpenSongDatabase(path.string(), false);
    EXPECT_EQ(QueryInteger(connection(), "SELECT count(*) FROM Blobs"), kRows);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
}

} // namespace
