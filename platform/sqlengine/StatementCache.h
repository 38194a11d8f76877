#pragma once
// Prepared statements of one connection kept by their SQL text. Preparing costs more than
// running a look-up by key (SQLite parses the text and, for "SELECT *" on a wide table, plans
// every column): a statement run again and again (a look-up per dropped track, a table moved
// record by record) is prepared once and reused.
//
// A statement is taken for one use and given back when its handle goes (reset, its bindings
// cleared), so two users of the same SQL text at once each get their own. A kept statement
// belongs to the schema it was taken under: once the schema version has moved (a change made
// by this connection or another) it is prepared anew, since a statement's columns are read
// before SQLite would prepare it again itself. SQLite prepares against the schema the
// connection read last, and reads it again only when a statement runs into the change: so
// when the version has moved, the connection reads its schema before anything is prepared
// (a connection kept between queries would otherwise describe another connection's new
// tables with their old columns). Closing the cache (its connection is closing)
// finalises the kept statements, and statements given back later are finalised rather than
// kept. Any thread; a statement is used by one thread at a time.
#include "sqlengine/SqliteHandles.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::sqlengine {

class StatementCache;

// One statement taken from a cache; moved, never copied.
class CachedStatement {
public:
    CachedStatement() = default;
    CachedStatement(std::shared_ptr<StatementCache> cache, std::string sql, Statement statement,
                    int64_t schema);
    CachedStatement(CachedStatement&& other) noexcept = default;
    CachedStatement& operator=(CachedStatement&& other) noexcept;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement() { reset(); }

    sqlite3_stmt* get() const { return statement_.get(); }
    // The schema version the statement was taken under.
    int64_t schema() const { return schema_; }
    explicit operator bool() const { return bool(statement_); }
    // Gives the statement back now.
    void reset();

private:
    std::shared_ptr<StatementCache> cache_;
    std::string sql_;
    Statement statement_;
    int64_t schema_ = 0; // the schema version when it was taken
};

class StatementCache : public std::enable_shared_from_this<StatementCache> {
public:
    // How many statements are kept; the least recently given back goes first.
    static constexpr size_t kCapacity = 64;

    // The one statement of `sql` (PrepareOne's refusals), kept or newly prepared.
    CachedStatement Take(sqlite3* connection, const std::string& sql);
    // The same, with an empty handle where preparing fails, and nothing raised. A text that
    // failed is not prepared again until the schema version moves.
    CachedStatement TryTake(sqlite3* connection, const std::string& sql);
    // Keeps a statement given back, or finalises it (closed, or one of that text is kept).
    void GiveBack(std::string sql, Statement statement, int64_t schema);
    // Finalises every kept statement, and every one given back from now on.
    void Close();
    size_t KeptCount();

private:
    struct Kept {
        Statement statement;
        int64_t schema = 0;
        uint64_t givenBack = 0; // when, in give-backs counted
    };

    CachedStatement Take(sqlite3* connection, const std::string& sql, bool quietly);
    // The connection's schema version, through a statement of its own, its schema read again
    // when the version has moved since the last look. The caller holds `mutex_`.
    int64_t SchemaVersion(sqlite3* connection);

    std::mutex mutex_;
    bool closed_ = false;
    std::unordered_map<std::string, Kept> kept_;
    std::unordered_map<std::string, int64_t> refused_; // failed TryTake texts, by schema version
    uint64_t giveBacks_ = 0;
    Statement schemaVersion_;
    Statement schemaRead_;                // runs into a changed schema, which SQLite then reads
    sqlite3* schemaConnection_ = nullptr; // the connection both belong to
    int64_t schemaSeen_ = -1;
};

// The cache of one connection, closed when it goes: a connection's holder declares it after
// the connection, so that every kept statement is finalised before the connection closes.
class ConnectionStatements {
public:
    ConnectionStatements() = default;
    ConnectionStatements(ConnectionStatements&& other) noexcept = default;
    ConnectionStatements& operator=(ConnectionStatements&& other) noexcept;
    ~ConnectionStatements();

    CachedStatement Take(sqlite3* connection, const std::string& sql) {
        return cache_->Take(connection, sql);
    }
    CachedStatement TryTake(sqlite3* connection, const std::string& sql) {
        return cache_->TryTake(connection, sql);
    }
    StatementCache& Cache() { return *cache_; }

private:
    std::shared_ptr<StatementCache> cache_ = std::make_shared<StatementCache>();
};

} // namespace platform::sqlengine
