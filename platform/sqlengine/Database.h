#pragma once
// The engine's database class "VDatabase": one song database file behind one SQLite
// connection. It keeps the table objects it handed out; dropping a table (through SQL, or a
// rollback that undoes its creation) or closing the database releases them, and every later
// message to them, their fields or the database's cursors raises.
#include "objrt/Runtime.h"
#include "sqlengine/SongConnection.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace platform::sqlengine {

struct CaseInsensitiveLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

struct CursorPlan;

struct DatabaseState {
    // Each message runs whole before another starts on the same database.
    std::recursive_mutex mutex;
    SongConnection song;
    std::atomic<bool> open{false};
    std::atomic<uint64_t> generation{0}; // one more at every close
    std::map<std::string, objrt::Id, CaseInsensitiveLess> tables;
    int64_t schemaCookie = 0;
    // How the cursors of each select text are made (Cursor.cpp), under `mutex`.
    std::unordered_map<std::string, std::shared_ptr<const CursorPlan>> cursorPlans;

    ~DatabaseState();
    // The open connection; SQLITE_MISUSE when the database is closed, or when its connection
    // was handed back (a background query's cursor, which only reads the rows it holds).
    sqlite3* Connection();
    // A statement of the open connection, from its cache (SQLite's preparing is skipped when
    // the same text ran before); given back when the handle goes.
    CachedStatement Prepare(const std::string& sql);
    // The same, with no raise: an empty handle when SQLite cannot prepare the text.
    CachedStatement TryPrepare(const std::string& sql);
    void Close();
    // Copies the whole write-ahead log back into the file and empties it, through the writable
    // connection itself, outside a transaction (inside one it does nothing). No connection is
    // opened and closed for it: closing a writable connection while another is open holds the
    // file's lock one step short of exclusive for a moment, and a connection of this process
    // that starts to read then fails at once as busy.
    void WriteLogBack();
    // WriteLogBack on a thread of its own, which takes `mutex` as a message does: the caller
    // does not wait for the copy and its sync (after an import the log holds the whole
    // library), and a reader never sees less than it would have. Under `mutex`. A write-back
    // still waiting for `mutex` copies this commit too: no other starts. The close waits for it.
    void StartLogWriteBack();

    // The background queries' read-only connections to this database's file. A query takes
    // the one the last query gave back (none: it opens its own) and gives it back once it has
    // read its rows: a kept connection has the file mapped and its schema read already, which
    // a new one does again at a tenth of a large library's query. It sees every commit (WAL),
    // schema changes included. Closing the database, or storing a collation attribute (which
    // a connection reads once, when it opens), drops it. Any thread.
    SongConnection TakeReader();
    // Counts the drops: a query notes it when it starts and gives back only within the same.
    uint64_t ReaderEpoch();
    // Keeps `reader` for the next query, unless it was dropped since `epoch` (the database
    // closed or reopened, a collation attribute changed) or one is kept already.
    void GiveBackReader(SongConnection reader, uint64_t epoch);
    void DropReader();
    // After a statement that may have changed the schema: tables that are gone are released,
    // the others take up their columns anew.
    void SyncSchema();
    bool TableExists(const std::string& name);

private:
    // Takes the write-back's thread out and joins it; never under `mutex`, which it takes.
    void JoinLogWriteBack();

    std::mutex logWriteBackMutex_; // the thread object only: joined outside `mutex`
    std::thread logWriteBack_;
    // Set, under `mutex`, once the write-back has run: until then it copies every later commit.
    bool logWriteBackDone_ = true;
    std::mutex readerMutex_; // apart from `mutex`: a task gives back while a message may run
    SongConnection keptReader_;
    uint64_t readerEpoch_ = 0;
};

objrt::ClassDefinition DatabaseClassDefinition();
// The file of an open database object, for a connection of its own (a background query);
// empty for a closed database and for an id that names no database. Never raises.
std::string DatabaseFilePath(objrt::Id database);
// The state of a database object; null for an id that names no database. Never raises.
std::shared_ptr<DatabaseState> DatabaseStateOf(objrt::Id database);

} // namespace platform::sqlengine
