#pragma once
// Copies a song database's write-ahead log back into its file on a thread of its own, so that a
// large commit (an import writes the whole library) does not wait for that copy and its sync as
// well. It takes over from SQLite's automatic checkpoint on the connection it watches: after
// every commit (an import's, a value written back, a property) a checkpoint starts through a
// connection of the checkpointer's own. It first copies passively, neither waiting for the
// watched connection's readers and writers nor holding them up; then, with the log copied, it
// truncates the log to nothing where no reader is using it, so that the log stays small while
// the program runs and the file alone holds the library. Until it has run, readers read the
// log, as they always do; a checkpoint that fails leaves the log as it is for the next one, or
// for the close.
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace platform::sqlengine {

class WalCheckpointer {
public:
    // Watches the commits of `connection`, a writable connection in WAL mode.
    explicit WalCheckpointer(sqlite3* connection);
    // Waits for a checkpoint under way. It does not touch the watched connection, which must
    // commit nothing more once the checkpointer is gone.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    static int OnCommit(void* checkpointer, sqlite3* connection, const char* schema, int frames);
    void Start() noexcept;
    // The checkpoint thread: one checkpoint, and one more for each that was asked for meanwhile.
    void Run();
    static void Checkpoint(const std::string& path);

    const std::string path_;
    std::mutex mutex_;
    bool running_ = false; // a checkpoint is under way
    bool again_ = false;   // a commit came while it ran: one more follows it
    std::thread thread_;
};

} // namespace platform::sqlengine
