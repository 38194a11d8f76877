#pragma once
// The engine's database class "VDatabase": one song database file behind one SQLite
// connection. It keeps the table objects it handed out; dropping a table (through SQL, or a
// rollback that undoes its creation) or closing the database releases them, and every later
// message to them, their fields or the database's cursors raises.
#include "objrt/Runtime.h"
#include "sqlengine/SongConnection.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace platform::sqlengine {

struct CaseInsensitiveLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

struct DatabaseState {
    // Each message runs whole before another starts on the same database.
    std::recursive_mutex mutex;
    SongConnection song;
    std::atomic<bool> open{false};
    std::atomic<uint64_t> generation{0}; // one more at every close
    std::map<std::string, objrt::Id, CaseInsensitiveLess> tables;
    int64_t schemaCookie = 0;

    ~DatabaseState();
    // The open connection; SQLITE_MISUSE when the database is closed.
    sqlite3* Connection();
    void Close();
    // After a statement that may have changed the schema: tables that are gone are released,
    // the others take up their columns anew.
    void SyncSchema();
    bool TableExists(const std::string& name);
};

objrt::ClassDefinition DatabaseClassDefinition();
// The file of an open database object, for a connection of its own (a background query);
// empty for a closed database and for an id that names no database. Never raises.
std::string DatabaseFilePath(objrt::Id database);

} // namespace platform::sqlengine
