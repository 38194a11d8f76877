/*
 * Runs one select on a task and leaves either a filled cursor or an error's name and reason.
 * RunThread checks, retains and copies the inputs on the caller's thread, then starts Run. Run
 * wraps a reader connection in a DatabaseState of its own, has the cursor read its rows, and hands
 * the connection back. The functions at the end expose the fields and RunThread as messages of a
 * runtime class.
 */
#include "sqlengine/BackgroundQuery.h"

#include "objrt/Exceptions.h"
#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/Cursor.h"
#include "sqlengine/Database.h"
#include "sqlengine/SqlStatement.h"
#include "tasks/TaskStatus.h"

#include <utility>

namespace platform::sqlengine {

namespace {

// The task's own pool: the cursor and the texts the engine makes are autoreleased into it.
class TaskPool {
public:
    TaskPool()
        : pool_(
              objrt::Send(objrt::Send(objrt::GetClass("NSAutoreleasePool"), objrt::RegisterSelector("alloc")),
                          objrt::RegisterSelector("init"))) {}
    ~TaskPool() { objrt::TryRelease(pool_); }
    TaskPool(const TaskPool&) = delete;
    // A copy would release the same pool a second time.
    TaskPool& operator=(const TaskPool&) = delete;

private:
    objrt::Id pool_;
};

// The added reference carries the string past the draining of the task's pool, and becomes the one
// the program has to release.
objrt::Id OwnedString(const std::string& text) {
    const objrt::Id string = objrt::NewString(text);
    objrt::Retain(string);
    return string;
}

} // namespace

V4CCBackgroundQuery::~V4CCBackgroundQuery() {
    // Comes first because Run still reads the retained values and the source database.
    task_.join();
    for (const objrt::Id retained : {retainedDatabase_, retainedText_, retainedValues_}) {
        if (retained)
            objrt::TryRelease(retained);
    }
}

int32_t V4CCBackgroundQuery::RunThread() {
    // started_ is not cleared when the task ends, so a query object serves for one run.
    if (started_)
        return tasks::kStatusTaskRunning;
    // Checked, not raised: this runs inside a message, where a raise would end the sender.
    const std::shared_ptr<objrt::Object> text = objrt::Find(inSQLText);
    const objrt::Class* strings = objrt::LookUpClass("NSString");
    if (!text || !strings || !text->isa().isKindOf(*strings))
        return tasks::kStatusParameter;
    // Zero is a valid input here and means that the select has no parameters.
    if (inValues != 0) {
        const std::shared_ptr<objrt::Object> values = objrt::Find(inValues);
        const objrt::Class* arrays = objrt::LookUpClass("NSArray");
        if (!values || !arrays || !values->isa().isKindOf(*arrays))
            return tasks::kStatusParameter;
    }
    std::string path = DatabaseFilePath(inDatabase);
    std::shared_ptr<DatabaseState> source = DatabaseStateOf(inDatabase);
    // The task may have to open the file itself, so a database that yields no path is refused.
    if (path.empty() || !source)
        return tasks::kStatusParameter;
    // References are taken after the last check, so a refused input leaves nothing to give back.
    objrt::Retain(inDatabase);
    retainedDatabase_ = inDatabase;
    objrt::Retain(inSQLText);
    retainedText_ = inSQLText;
    if (inValues != 0) {
        objrt::Retain(inValues);
        retainedValues_ = inValues;
    }
    sql_ = objrt::StringValue(inSQLText);
    path_ = std::move(path);
    source_ = std::move(source);
    readerEpoch_ = source_->ReaderEpoch();
    // Run may begin before start returns, so the fields it reads are filled in above this line.
    const int32_t status = task_.start([this] { return Run(); }, MPQueueID);
    started_ = status == tasks::kStatusOK;
    return status;
}

int32_t V4CCBackgroundQuery::Run() {
    // A weight of 0 or below leaves the default. It is set from inside the task because it applies
    // to the task that calls.
    if (TaskWeight > 0)
        tasks::SetCurrentTaskWeight(uint32_t(TaskWeight));
    // Declared outside the try block, so it drains after the block's locals are gone. Whatever the
    // program is to receive needs its own reference before that.
    TaskPool pool;
    try {
        // A state apart from the main thread's, with its own mutex, statements and plans, so the
        // cursor code runs here without sharing them.
        auto database = std::make_shared<DatabaseState>();
        database->song = source_->TakeReader();
        database->open = true;
        if (!database->song.connection) {
            database->song = OpenSongDatabase(path_, true);
            // The whole result is read once: straight from the mapped file. The sort keeps
            // SQLite's own temporary files: held in memory, a large library's sort took and
            // gave back a hundred megabytes of fresh pages at every query.
            Execute(database->Connection(), "PRAGMA mmap_size = 1073741824");
        }
        const objrt::Id cursor = NewCursorObject(database, sql_, retainedValues_);
        // Sent for its effect: counting makes the cursor run the select to its end here. Otherwise
        // the rows would be read at first use, on the program's thread.
        objrt::Send(cursor, objrt::RegisterSelector("recordCount"));
        // NewCursorObject returns an autoreleased object that would go with the pool; this is the
        // reference the program takes over.
        objrt::Retain(cursor);
        // The rows are in the cursor now: the connection's page cache is not needed again, and
        // the connection goes back to the database for the next query.
        sqlite3_db_release_memory(database->Connection());
        {
            const std::lock_guard lock(database->mutex);
            // The exchange leaves the private state without a connection, as the cursor keeps that
            // state alive while another query may be using the connection. The cursor gave up its
            // statement when its run finished.
            source_->GiveBackReader(std::exchange(database->song, SongConnection()), readerEpoch_);
        }
        // Set as the last step, so an error raised earlier leaves it as it was.
        outResultsCursor = cursor;
        return tasks::kStatusOK;
    } catch (const objrt::UncaughtException& failure) {
        outErrorName = OwnedString(objrt::ExceptionName(failure.exception()));
        outErrorReason = OwnedString(objrt::ExceptionReason(failure.exception()));
    } catch (const std::exception& failure) {
        // A C++ exception has no runtime name, so it is reported under a general one.
        outErrorName = OwnedString(objrt::kInternalInconsistencyException);
        outErrorReason = OwnedString(failure.what());
    }
    return tasks::kStatusParameter;
}

namespace {

// Holds the query by value: destroying the runtime object runs the query's destructor, and so
// waits for a task still running.
class BackgroundQueryObject : public objrt::Object {
public:
    V4CCBackgroundQuery query;
};

V4CCBackgroundQuery& QueryOf(const objrt::Message& message) {
    return objrt::Receiver<BackgroundQueryObject>(message).query;
}

template <auto member>
objrt::Arg Get(const objrt::Message& message) {
    return objrt::Arg(QueryOf(message).*member);
}

// Stores the argument as it is, 0 if there is none, without retaining: an object passed in must
// stay alive until runThread retains it.
template <auto member>
objrt::Arg Set(const objrt::Message& message) {
    auto& field = QueryOf(message).*member;
    field = std::remove_reference_t<decltype(field)>(message.ArgOrZero(0));
    return 0;
}

objrt::Arg RunThread(const objrt::Message& message) {
    return QueryOf(message).RunThread();
}

} // namespace

objrt::ClassDefinition BackgroundQueryClassDefinition() {
    using Query = V4CCBackgroundQuery;
    objrt::ClassDefinition definition;
    definition.name = "V4CCBackgroundQuery";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<BackgroundQueryObject>(); };
    // The error name and reason can be read but not set.
    definition.instanceMethods = {
        {"taskWeight", Get<&Query::TaskWeight>},
        {"setTaskWeight:", Set<&Query::TaskWeight>},
        {"MPQueueID", Get<&Query::MPQueueID>},
        {"setMPQueueID:", Set<&Query::MPQueueID>},
        {"inDatabase", Get<&Query::inDatabase>},
        {"setInDatabase:", Set<&Query::inDatabase>},
        {"inSQLText", Get<&Query::inSQLText>},
        {"setInSQLText:", Set<&Query::inSQLText>},
        {"inValues", Get<&Query::inValues>},
        {"setInValues:", Set<&Query::inValues>},
        {"outResultsCursor", Get<&Query::outResultsCursor>},
        {"setOutResultsCursor:", Set<&Query::outResultsCursor>},
        {"outErrorName", Get<&Query::outErrorName>},
        {"outErrorReason", Get<&Query::outErrorReason>},
        {"runThread", RunThread},
    };
    return definition;
}

} // namespace platform::sqlengine
