#include "sqlengine/Database.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/Cursor.h"
#include "sqlengine/Field.h"
#include "sqlengine/SqlStatement.h"
#include "sqlengine/Table.h"

#include <strings.h>
#include <system_error>
#include <utility>

namespace platform::sqlengine {

bool CaseInsensitiveLess::operator()(const std::string& left, const std::string& right) const {
    return strcasecmp(left.c_str(), right.c_str()) < 0;
}

DatabaseState::~DatabaseState() {
    Close();
    JoinLogWriteBack(); // one started while the close waited: it found the database closed
}

sqlite3* DatabaseState::Connection() {
    if (!open)
        RaiseSqlite(SQLITE_MISUSE, "the database is not open");
    if (!song.connection)
        RaiseSqlite(SQLITE_MISUSE, "the query's connection went back to its database: its cursor only reads");
    return song.connection.get();
}

CachedStatement DatabaseState::Prepare(const std::string& sql) {
    return song.statements.Take(Connection(), sql);
}

CachedStatement DatabaseState::TryPrepare(const std::string& sql) {
    return song.statements.TryTake(Connection(), sql);
}

SongConnection DatabaseState::TakeReader() {
    const std::lock_guard lock(readerMutex_);
    return std::exchange(keptReader_, SongConnection());
}

uint64_t DatabaseState::ReaderEpoch() {
    const std::lock_guard lock(readerMutex_);
    return readerEpoch_;
}

void DatabaseState::GiveBackReader(SongConnection reader, uint64_t epoch) {
    SongConnection dropped; // closed once the lock is given back
    const std::lock_guard lock(readerMutex_);
    if (open && epoch == readerEpoch_ && !keptReader_.connection)
        keptReader_ = std::move(reader);
    else
        dropped = std::move(reader);
}

void DatabaseState::DropReader() {
    SongConnection dropped;
    const std::lock_guard lock(readerMutex_);
    dropped = std::exchange(keptReader_, SongConnection());
    ++readerEpoch_;
}

void DatabaseState::Close() {
    JoinLogWriteBack();
    const std::lock_guard lock(mutex);
    if (!open)
        return;
    ++generation;
    open = false;
    cursorPlans.clear(); // another file opened later may have the same schema version
    std::vector<objrt::Id> released;
    for (const auto& [name, table] : tables)
        released.push_back(table);
    tables.clear();
    for (objrt::Id table : released)
        objrt::TryRelease(table);
    // The read-only connection closes first: the last connection to close writes the log back
    // into the file and removes it and its index, which only a writable one can do.
    DropReader();
    // Another connection still open (a background query's) keeps the log: it is emptied all the
    // same, so that the file alone holds the library.
    song.statements = ConnectionStatements();
    WriteLogBack();
    song = SongConnection();
}

void DatabaseState::WriteLogBack() {
    sqlite3* connection = song.connection.get();
    // Inside a transaction nothing new is whole yet: the write-back comes after the commit.
    if (!connection || !sqlite3_get_autocommit(connection))
        return;
    // A reader still on the log is not waited for: the log then keeps what the reader may still
    // read, the next write-back or the close copies it. A quit or a write never hangs on it.
    sqlite3_busy_timeout(connection, 0);
    sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
}

void DatabaseState::StartLogWriteBack() {
    const std::lock_guard threadLock(logWriteBackMutex_);
    if (!logWriteBackDone_)
        return;
    if (logWriteBack_.joinable())
        logWriteBack_.join(); // it has run: only its return is left
    logWriteBackDone_ = false;
    try {
        logWriteBack_ = std::thread([this] {
            const std::lock_guard lock(mutex);
            if (open)
                WriteLogBack();
            logWriteBackDone_ = true;
        });
    } catch (const std::system_error&) {
        logWriteBackDone_ = true; // no thread now: the copy is made here
        WriteLogBack();
    }
}

void DatabaseState::JoinLogWriteBack() {
    std::thread running;
    {
        const std::lock_guard threadLock(logWriteBackMutex_);
        running = std::move(logWriteBack_);
    }
    if (running.joinable())
        running.join();
}

bool DatabaseState::TableExists(const std::string& name) {
    const CachedStatement statement =
        Prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    sqlite3_bind_text(statement.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    const int status = sqlite3_step(statement.get());
    if (status != SQLITE_ROW)
        RaiseFrom(Connection(), status);
    return sqlite3_column_int64(statement.get(), 0) > 0;
}

void DatabaseState::SyncSchema() {
    const int64_t cookie = QueryInteger(Connection(), "PRAGMA schema_version");
    if (cookie == schemaCookie)
        return;
    schemaCookie = cookie;
    std::vector<objrt::Id> released;
    for (auto entry = tables.begin(); entry != tables.end();) {
        const std::shared_ptr<objrt::Object> object = objrt::Find(entry->second);
        auto* table =
            object ? dynamic_cast<TableState*>(static_cast<RecordSetObject&>(*object).set.get()) : nullptr;
        const bool stays = table && (!table->Exists() || (TableExists(entry->first) && table->LoadColumns()));
        if (stays) {
            ++entry;
            continue;
        }
        if (table)
            table->MarkDropped();
        released.push_back(entry->second);
        entry = tables.erase(entry);
    }
    for (objrt::Id table : released)
        objrt::TryRelease(table);
}

namespace {

// Its cursors, tables and fields may hold the state longer: the database closes when the
// object goes, and they raise from then on.
class DatabaseObject : public objrt::Object {
public:
    std::shared_ptr<DatabaseState> state = std::make_shared<DatabaseState>();
    ~DatabaseObject() override { state->Close(); }
};

DatabaseState& StateOf(const objrt::Message& message) {
    return *objrt::Receiver<DatabaseObject>(message).state;
}

std::string TextArgument(const objrt::Message& message, size_t index) {
    return objrt::StringValue(message.ArgOrZero(index));
}

void Begin(DatabaseState& state, SongConnection song) {
    state.song = std::move(song);
    state.open = true;
    state.schemaCookie = QueryInteger(state.Connection(), "PRAGMA schema_version");
}

objrt::Arg Create(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    if (state.open)
        RaiseSqlite(SQLITE_MISUSE, "the database is open already");
    // The mode and segment size are the old engine's; SQLite has no use for them.
    Begin(state, CreateSongDatabase(TextArgument(message, 0)));
    return 0;
}

objrt::Arg Open(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    if (state.open)
        RaiseSqlite(SQLITE_MISUSE, "the database is open already");
    Begin(state, OpenSongDatabase(TextArgument(message, 0), false));
    return 0;
}

objrt::Arg IsOpen(const objrt::Message& message) {
    return StateOf(message).open ? 1 : 0;
}

objrt::Arg Close(const objrt::Message& message) {
    StateOf(message).Close();
    return 0;
}

// Commits the transaction beginTransaction opened; outside one every write has committed.
objrt::Arg Flush(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    if (!sqlite3_get_autocommit(state.Connection()))
        Execute(state.Connection(), "COMMIT");
    return 0;
}

objrt::Arg WriteLogBack(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    state.Connection();
    state.StartLogWriteBack();
    return 0;
}

objrt::Arg IsInTransaction(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    return sqlite3_get_autocommit(state.Connection()) ? 0 : 1;
}

objrt::Arg BeginTransaction(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    Execute(state.Connection(), "BEGIN IMMEDIATE");
    return 0;
}

objrt::Arg Rollback(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    Execute(state.Connection(), "ROLLBACK");
    state.SyncSchema();
    return 0;
}

// Answers the number of rows the statement changed.
objrt::Arg SqlExecute(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    sqlite3* connection = state.Connection();
    const CachedStatement statement = state.Prepare(TextArgument(message, 0));
    BindValues(statement.get(), message.ArgOrZero(1));
    const int64_t before = sqlite3_total_changes64(connection);
    RunToEnd(connection, statement.get());
    const int64_t changed = sqlite3_total_changes64(connection) - before;
    if (!sqlite3_stmt_readonly(statement.get()))
        state.SyncSchema();
    return changed;
}

// The cursor location, lock type and direction are the old engine's; every cursor here can be
// moved anywhere, and one over a single table can write back.
objrt::Arg SqlSelect(const objrt::Message& message) {
    const std::shared_ptr<DatabaseState>& state = objrt::Receiver<DatabaseObject>(message).state;
    const std::lock_guard lock(state->mutex);
    return NewCursorObject(state, TextArgument(message, 0), message.ArgOrZero(4));
}

objrt::Arg TableForName(const objrt::Message& message) {
    const std::shared_ptr<DatabaseState>& state = objrt::Receiver<DatabaseObject>(message).state;
    const std::lock_guard lock(state->mutex);
    const std::string name = TextArgument(message, 0);
    if (auto found = state->tables.find(name); found != state->tables.end())
        return found->second;
    if (!state->TableExists(name))
        return 0;
    const objrt::Id table = NewTableObject(std::make_shared<TableState>(state, name, true));
    state->tables.emplace(name, table);
    return table;
}

objrt::Arg CreateTable(const objrt::Message& message) {
    const std::shared_ptr<DatabaseState>& state = objrt::Receiver<DatabaseObject>(message).state;
    const std::lock_guard lock(state->mutex);
    const std::string name = TextArgument(message, 0);
    if (state->tables.count(name) || state->TableExists(name))
        RaiseSqlite(SQLITE_ERROR, "table " + name + " already exists");
    const objrt::Id table = NewTableObject(std::make_shared<TableState>(state, name, false));
    state->tables.emplace(name, table);
    return table;
}

objrt::Arg SetSchemaVersion(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    Execute(state.Connection(), "PRAGMA user_version = " + std::to_string(int32_t(message.ArgOrZero(0))));
    return 0;
}

objrt::Arg SchemaVersion(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    return QueryInteger(state.Connection(), "PRAGMA user_version");
}

objrt::Arg SetCollationAttribute(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    state.Connection();
    StoreCollationAttribute(state.song, int(message.ArgOrZero(0)), int(message.ArgOrZero(1)));
    state.DropReader(); // a kept reader sorts by the attributes it read when it opened
    return 0;
}

// The table and column of a field of this database's tables.
std::pair<TableState*, std::string> TableColumn(DatabaseState& state, objrt::Id field) {
    const auto [set, column] = FieldColumn(field);
    auto* table = dynamic_cast<TableState*>(set);
    if (!table || &table->Database() != &state)
        RaiseSqlite(SQLITE_MISUSE, "a link joins fields of this database's tables");
    return {table, table->ColumnAt(column).name};
}

// Links are recorded, not enforced; a temporary link is not kept in the file.
objrt::Arg CreateForeignKeyLink(const objrt::Message& message) {
    DatabaseState& state = StateOf(message);
    const std::lock_guard lock(state.mutex);
    sqlite3* connection = state.Connection();
    const std::string name = TextArgument(message, 0);
    const auto [keyTable, keyField] = TableColumn(state, message.ArgOrZero(1));
    const auto [ptrTable, ptrField] = TableColumn(state, message.ArgOrZero(2));
    if (message.ArgOrZero(5) != 0)
        return 0;
    const Statement statement =
        PrepareOne(connection, std::string("INSERT INTO ") + kLinksTable +
                                   " (name, keyTable, keyField, ptrTable, ptrField,"
                                   " onDelete, onUpdate) VALUES (?, ?, ?, ?, ?, ?, ?)");
    int parameter = 1;
    for (const std::string* text : {&name, &keyTable->Name(), &keyField, &ptrTable->Name(), &ptrField})
        sqlite3_bind_text(statement.get(), parameter++, text->data(), int(text->size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement.get(), parameter++, message.ArgOrZero(3));
    sqlite3_bind_int64(statement.get(), parameter, message.ArgOrZero(4));
    RunToEnd(connection, statement.get());
    return 0;
}

} // namespace

objrt::ClassDefinition DatabaseClassDefinition() {
    objrt::ClassDefinition definition;
    definition.name = "VDatabase";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<DatabaseObject>(); };
    definition.instanceMethods = {
        {"create:mode:segmentSize:", Create},
        {"open:", Open},
        {"isOpen", IsOpen},
        {"close", Close},
        {"flush", Flush},
        {"writeLogBack", WriteLogBack},
        {"isInTransaction", IsInTransaction},
        {"beginTransaction", BeginTransaction},
        {"rollback", Rollback},
        {"sqlExecute:", SqlExecute},
        {"sqlExecute:values:", SqlExecute},
        {"sqlSelect:cursorLocation:lockType:direction:", SqlSelect},
        {"sqlSelect:cursorLocation:lockType:direction:values:", SqlSelect},
        {"tableForName:", TableForName},
        {"createTable:", CreateTable},
        {"setSchemaVersion:", SetSchemaVersion},
        {"schemaVersion", SchemaVersion},
        {"setCollationAttribute:attrValue:", SetCollationAttribute},
        {"createForeignKeyLink:keyField:ptrField:onDelete:onUpdate:temporary:", CreateForeignKeyLink},
    };
    return definition;
}

std::string DatabaseFilePath(objrt::Id database) {
    const std::shared_ptr<objrt::Object> object = objrt::Find(database);
    auto* found = dynamic_cast<DatabaseObject*>(object.get());
    if (!found)
        return std::string();
    DatabaseState& state = *found->state;
    const std::lock_guard lock(state.mutex);
    const char* path = state.open ? sqlite3_db_filename(state.song.connection.get(), "main") : nullptr;
    return path ? path : "";
}

std::shared_ptr<DatabaseState> DatabaseStateOf(objrt::Id database) {
    const std::shared_ptr<objrt::Object> object = objrt::Find(database);
    auto* found = dynamic_cast<DatabaseObject*>(object.get());
    return found ? found->state : nullptr;
}

} // namespace platform::sqlengine
