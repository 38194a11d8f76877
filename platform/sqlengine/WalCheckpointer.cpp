#include "sqlengine/WalCheckpointer.h"

#include "sqlengine/SqliteHandles.h"

#include <system_error>
#include <utility>

namespace platform::sqlengine {

WalCheckpointer::WalCheckpointer(sqlite3* connection) : path_(sqlite3_db_filename(connection, "main")) {
    // Replaces the automatic checkpoint, which would run in the committing thread.
    sqlite3_wal_hook(connection, OnCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
    if (thread_.joinable())
        thread_.join();
}

int WalCheckpointer::OnCommit(void* checkpointer, sqlite3*, const char*, int frames) {
    if (frames >= kCheckpointFrames)
        static_cast<WalCheckpointer*>(checkpointer)->Start();
    return SQLITE_OK;
}

void WalCheckpointer::Start() noexcept {
    const std::lock_guard lock(mutex_);
    if (running_) {
        // That checkpoint may have begun before this commit: one more runs after it.
        again_ = true;
        return;
    }
    if (thread_.joinable())
        thread_.join(); // the last one, finished
    running_ = true;
    try {
        thread_ = std::thread(&WalCheckpointer::Run, this);
    } catch (const std::system_error&) {
        running_ = false; // no thread now: a later commit tries again
    }
}

void WalCheckpointer::Run() {
    for (;;) {
        Checkpoint(path_);
        const std::lock_guard lock(mutex_);
        if (!std::exchange(again_, false)) {
            running_ = false;
            return;
        }
    }
}

void WalCheckpointer::Checkpoint(const std::string& path) {
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const Connection connection(opened);
    if (status != SQLITE_OK)
        return;
    // The first read finds the log (the header alone: the schema, which may name the engine's
    // collation, is not parsed).
    if (sqlite3_exec(connection.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    sqlite3_wal_checkpoint_v2(connection.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

} // namespace platform::sqlengine
