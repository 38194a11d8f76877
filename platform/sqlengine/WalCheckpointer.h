#pragma once
// Copies a song database's write-ahead log back into its file on a thread of its own, so that a
// large commit (an import writes the whole library) does not wait for that copy and its sync as
// well. It takes over from SQLite's automatic checkpoint on the connection it watches: once a
// commit leaves kCheckpointFrames pages or more in the log, a passive checkpoint starts through
// a connection of the checkpointer's own, which neither waits for the watched connection's
// readers and writers nor holds them up. Until it has run, readers read the log, as they always
// do; a checkpoint that fails leaves the log as it is for the next one, or for the close.
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace platform::sqlengine {

class WalCheckpointer {
public:
    // SQLite's own threshold for its automatic checkpoint.
    static constexpr int kCheckpointFrames = 1000;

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
