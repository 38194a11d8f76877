#pragma once
// The library grid's query on a task of its own, so that the main thread keeps the decks
// playing while SQLite sorts. The task reads through a read-only connection of its own to the
// database's file (in WAL mode it sees the last commit and never holds up the main
// connection's writes), the one the database keeps between queries when there is one; it runs
// the select, reads every row into the cursor, gives the connection back, and then ends,
// which sends its termination notice to `MPQueueID`. The inputs are copied and retained when
// the task starts, so that neither the pool draining the SQL text nor the database being
// closed (an iPod unplugged) reaches the task. The program reaches it as the runtime class
// "V4CCBackgroundQuery": a setter and a getter per member ("setInDatabase:", "inDatabase", ...)
// and "runThread".
#include "objrt/Runtime.h"
#include "tasks/NotificationQueue.h"
#include "tasks/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace platform::sqlengine {

struct DatabaseState;

class V4CCBackgroundQuery {
public:
    V4CCBackgroundQuery() = default;
    // Waits for a running task, then gives back the inputs it retained. The outputs are the
    // program's: each id set is released by whoever takes it over.
    ~V4CCBackgroundQuery();
    V4CCBackgroundQuery(const V4CCBackgroundQuery&) = delete;
    V4CCBackgroundQuery& operator=(const V4CCBackgroundQuery&) = delete;

    // The task's scheduling share (1 yields to everything else; 0 leaves the default).
    int64_t TaskWeight = 0;
    // Where the task's termination notice goes.
    tasks::QueueId MPQueueID = 0;
    // A database object (open) and an NSString holding one select.
    objrt::Id inDatabase = 0;
    objrt::Id inSQLText = 0;
    // An NSArray of the values for the select's `?` parameters, in order; 0 when it has none.
    objrt::Id inValues = 0;
    // Final once the notice has arrived. On success the cursor (one reference, every row
    // read) and no reason; on failure no cursor and two NSStrings, one reference each.
    objrt::Id outResultsCursor = 0;
    objrt::Id outErrorName = 0;
    objrt::Id outErrorReason = 0;

    // Starts the task once: kStatusOK, kStatusParameter when an input names no living
    // database or string (or the database is closed), kStatusTaskRunning for a second call,
    // or kStatusNoResources. No notice follows a failure.
    int32_t RunThread();

private:
    int32_t Run();

    tasks::Task task_;
    bool started_ = false;
    std::shared_ptr<DatabaseState> source_; // the database read, for its kept connection
    uint64_t readerEpoch_ = 0;
    objrt::Id retainedDatabase_ = 0;
    objrt::Id retainedText_ = 0;
    objrt::Id retainedValues_ = 0;
    std::string path_;
    std::string sql_;
};

objrt::ClassDefinition BackgroundQueryClassDefinition();

} // namespace platform::sqlengine
