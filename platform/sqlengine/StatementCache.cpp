/*
 * Lends prepared statements out by SQL text and takes them back. Take moves a statement out of the
 * map, or prepares one, and wraps it in a handle that shares ownership of the cache; resetting the
 * handle passes the statement to GiveBack, which may keep it under the schema version it was taken
 * with. One mutex guards the maps, the schema statements and the closed flag, while a caller's SQL
 * is prepared outside it. After Close a take raises and returned statements are finalised.
 */
#include "sqlengine/StatementCache.h"

#include "sqlengine/SqlStatement.h"

#include <algorithm>
#include <utility>

namespace platform::sqlengine {

CachedStatement::CachedStatement(std::shared_ptr<StatementCache> cache, std::string sql, Statement statement,
                                 int64_t schema)
    : cache_(std::move(cache)), sql_(std::move(sql)), statement_(std::move(statement)), schema_(schema) {}

// A member-by-member move would finalise the statement held so far instead of returning it to its
// cache, so reset runs first.
CachedStatement& CachedStatement::operator=(CachedStatement&& other) noexcept {
    if (this != &other) {
        reset();
        cache_ = std::move(other.cache_);
        sql_ = std::move(other.sql_);
        statement_ = std::move(other.statement_);
        schema_ = other.schema_;
    }
    return *this;
}

void CachedStatement::reset() {
    // Giving back leaves statement_ empty, so a second reset, or the destructor after one, returns
    // nothing twice.
    if (statement_ && cache_)
        cache_->GiveBack(std::move(sql_), std::move(statement_), schema_);
    statement_.reset();
    cache_.reset();
}

int64_t StatementCache::SchemaVersion(sqlite3* connection) {
    if (schemaConnection_ != connection) {
        schemaVersion_ = PrepareOne(connection, "PRAGMA schema_version", SQLITE_PREPARE_PERSISTENT);
        schemaRead_ = PrepareOne(connection, "SELECT count(*) FROM sqlite_schema", SQLITE_PREPARE_PERSISTENT);
        schemaConnection_ = connection;
        // No version seen yet on this connection, so the first look runs schemaRead_ as well.
        schemaSeen_ = -1;
    }
    const auto stepOnce = [connection](sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        const int64_t value = status == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        // The value is read before the reset, which ends the row, and the reset comes before the
        // raise, so a failed step does not leave the statement in mid-run.
        sqlite3_reset(statement);
        if (status != SQLITE_ROW)
            RaiseFrom(connection, status);
        return value;
    };
    const int64_t version = stepOnce(schemaVersion_.get());
    if (version != schemaSeen_) {
        stepOnce(schemaRead_.get());
        // Recorded only after the read succeeded: if the version goes from 7 to 8 and the read
        // raises, 7 stays and the next look reads again.
        schemaSeen_ = version;
    }
    return version;
}

CachedStatement StatementCache::Take(sqlite3* connection, const std::string& sql) {
    return Take(connection, sql, false);
}

CachedStatement StatementCache::TryTake(sqlite3* connection, const std::string& sql) {
    return Take(connection, sql, true);
}

CachedStatement StatementCache::Take(sqlite3* connection, const std::string& sql, bool quietly) {
    Statement statement;
    int64_t schema;
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            RaiseSqlite(SQLITE_MISUSE, "the connection is closing");
        schema = SchemaVersion(connection);
        if (quietly) {
            // A text refused under version 7 is answered with an empty handle while the version is
            // 7, and tried again at 8.
            if (auto refused = refused_.find(sql); refused != refused_.end() && refused->second == schema)
                return CachedStatement();
        }
        if (auto found = kept_.find(sql); found != kept_.end()) {
            // A statement from another version stays in its entry and is finalised by the erase
            // below.
            if (found->second.schema == schema)
                statement = std::move(found->second.statement);
            kept_.erase(found);
        }
    }
    // Prepared outside the lock: the cache is not held up by SQLite's parsing.
    if (!statement && quietly) {
        sqlite3_stmt* prepared = nullptr;
        // Success without a statement, as for a text of comments alone, counts as refused too.
        if (sqlite3_prepare_v3(connection, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                               nullptr) != SQLITE_OK ||
            !prepared) {
            sqlite3_finalize(prepared);
            const std::lock_guard lock(mutex_);
            // The whole list is dropped when full; a forgotten text costs one more failed prepare.
            if (refused_.size() >= kCapacity)
                refused_.clear();
            refused_[sql] = schema;
            return CachedStatement();
        }
        statement.reset(prepared);
    } else if (!statement) {
        statement = PrepareOne(connection, sql, SQLITE_PREPARE_PERSISTENT);
    }
    // The version was read before preparing, so if the schema changed in between, the statement
    // carries the older number and is prepared anew on its next take.
    return CachedStatement(shared_from_this(), sql, std::move(statement), schema);
}

void StatementCache::GiveBack(std::string sql, Statement statement, int64_t schema) {
    // A statement that failed keeps its failure until reset: the next user starts clean.
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    Statement evicted; // finalised once the lock is given back
    const std::lock_guard lock(mutex_);
    // The parameter outlives the lock, so a statement that is not kept is finalised after the
    // mutex is released.
    if (closed_ || kept_.count(sql))
        return;
    if (kept_.size() >= kCapacity) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
            return a.second.givenBack < b.second.givenBack;
        });
        evicted = std::move(oldest->second.statement);
        kept_.erase(oldest);
    }
    kept_.emplace(std::move(sql), Kept{std::move(statement), schema, ++giveBacks_});
}

void StatementCache::Close() {
    // Declared before the lock and so destroyed after it: the statements are finalised without
    // holding the mutex.
    std::unordered_map<std::string, Kept> finalised;
    Statement schemaVersion;
    Statement schemaRead;
    const std::lock_guard lock(mutex_);
    closed_ = true;
    finalised.swap(kept_);
    refused_.clear();
    schemaVersion = std::move(schemaVersion_);
    schemaRead = std::move(schemaRead_);
    schemaConnection_ = nullptr;
}

size_t StatementCache::KeptCount() {
    const std::lock_guard lock(mutex_);
    return kept_.size();
}

ConnectionStatements& ConnectionStatements::operator=(ConnectionStatements&& other) noexcept {
    if (this != &other) {
        // Closed rather than just let go, because handles still out share the old cache and would
        // otherwise have their statements kept there.
        if (cache_)
            cache_->Close();
        cache_ = std::move(other.cache_);
    }
    return *this;
}

ConnectionStatements::~ConnectionStatements() {
    // A moved-from object has no cache left to close.
    if (cache_)
        cache_->Close();
}

} // namespace platform::sqlengine
