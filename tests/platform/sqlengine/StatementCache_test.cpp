// The statement cache on its own: reuse, a clean start after bindings and failures, a schema
// that moved, and closing with statements kept and still taken.
#include "sqlengine/StatementCache.h"

#include "objrt/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

using platform::sqlengine::CachedStatement;
using platform::sqlengine::StatementCache;

// Exercises a cache of prepared statements on a real database file. Take hands out a handle that
// gives its statement back to the cache when it is destroyed, so the braces and temporaries in the
// tests decide when a statement is taken and when it is kept. The cache is closed before the
// connection in TearDown, whose check fails if any statement was left behind. Some tests open a
// second connection to the same file to change the schema from outside.
class StatementCacheTest : public testing::Test {
protected:
    void SetUp() override {
        connection = open();
        // UNIQUE lets a test make an insert fail while it runs, after it was prepared without
        // trouble.
        exec(connection, "CREATE TABLE t (a INTEGER UNIQUE, b TEXT)");
    }
    void TearDown() override {
        // Must come before sqlite3_close, as the kept statements belong to the connection. A test
        // may have closed the cache already, so a second Close has to do no harm.
        cache->Close();
        // sqlite3_close refuses while any statement is left unfinalised.
        EXPECT_EQ(sqlite3_close(connection), SQLITE_OK);
    }

    sqlite3* open() const {
        sqlite3* opened = nullptr;
        EXPECT_EQ(sqlite3_open((folder.path() / "cache.db").c_str(), &opened), SQLITE_OK);
        return opened;
    }
    static void exec(sqlite3* on, const char* sql) {
        ASSERT_EQ(sqlite3_exec(on, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(on);
    }
    // Steps once and returns the result code; the handle goes out of scope on return, which gives
    // the statement back in whatever state the step left it, failed ones included.
    int step(const std::string& sql, int64_t a) {
        const CachedStatement statement = cache->Take(connection, sql);
        if (sqlite3_bind_parameter_count(statement.get()) > 0)
            sqlite3_bind_int64(statement.get(), 1, a);
        return sqlite3_step(statement.get());
    }

    testsupport::TempDir folder;
    sqlite3* connection = nullptr;
    std::shared_ptr<StatementCache> cache = std::make_shared<StatementCache>();
};

TEST_F(StatementCacheTest, ReusesAStatementGivenBackAndHandsOutOneEachToUsersAtOnce) {
    const std::string sql = "SELECT ?";
    sqlite3_stmt* first = nullptr;
    {
        const CachedStatement statement = cache->Take(connection, sql);
        // Kept as a bare pointer only to compare with later; the handle still decides the
        // statement's lifetime.
        first = statement.get();
        sqlite3_bind_int64(first, 1, 42);
        ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
        // A statement in use does not count as kept.
        EXPECT_EQ(cache->KeptCount(), 0U);
    }
    EXPECT_EQ(cache->KeptCount(), 1U);
    {
        const CachedStatement again = cache->Take(connection, sql);
        EXPECT_EQ(again.get(), first);
        // Reset and its bindings cleared: the last user's 42 is gone.
        ASSERT_EQ(sqlite3_step(again.get()), SQLITE_ROW);
        // SQLite reads a parameter without a binding as NULL.
        EXPECT_EQ(sqlite3_column_type(again.get(), 0), SQLITE_NULL);
        // The only statement with this text is still held by the handle above, so a second one has
        // to be prepared.
        const CachedStatement meanwhile = cache->Take(connection, sql);
        EXPECT_NE(meanwhile.get(), again.get());
    }
    // Of two given back with one text, one is kept.
    EXPECT_EQ(cache->KeptCount(), 1U);
}

TEST_F(StatementCacheTest, AStatementThatFailedRunsCleanlyNextTime) {
    const std::string insert = "INSERT INTO t (a) VALUES (?)";
    EXPECT_EQ(step(insert, 1), SQLITE_DONE);
    // The second 1 breaks UNIQUE. The same statement must then work for 2, which it does only if
    // the failure was reset before reuse.
    EXPECT_EQ(step(insert, 1), SQLITE_CONSTRAINT);
    EXPECT_EQ(step(insert, 2), SQLITE_DONE);
    EXPECT_EQ(step("SELECT count(*) FROM t WHERE a = ?", 2), SQLITE_ROW);
    // A text SQLite refuses raises and keeps nothing.
    EXPECT_ANY_THROW(cache->Take(connection, "SELECT nothing FROM nowhere"));
    // sqlite3_prepare compiles just the first statement of a text, so a second one has to be
    // refused or it would be dropped silently.
    EXPECT_ANY_THROW(cache->Take(connection, "SELECT 1; SELECT 2"));
    // Gives an empty handle where Take raises.
    EXPECT_FALSE(cache->TryTake(connection, "SELECT nothing FROM nowhere"));
    // The insert, used three times, and the count; the refused texts added none.
    EXPECT_EQ(cache->KeptCount(), 2U);
}

TEST_F(StatementCacheTest, AChangedSchemaGivesAStatementPreparedAnew) {
    const std::string sql = "SELECT * FROM t";
    // The handle is a temporary that ends with this line, so the statement is back in the cache
    // when the schema changes.
    EXPECT_EQ(sqlite3_column_count(cache->Take(connection, sql).get()), 2);
    // Changed through this connection, then through another one.
    exec(connection, "ALTER TABLE t ADD COLUMN c INTEGER");
    {
        const CachedStatement statement = cache->Take(connection, sql);
        // Read before any step. SQLite recompiles an outdated statement only when it is stepped,
        // so the new count shows that the cache itself noticed the change.
        EXPECT_EQ(sqlite3_column_count(statement.get()), 3);
        EXPECT_STREQ(sqlite3_column_name(statement.get(), 2), "c");
    }
    sqlite3* other = open();
    // This connection is not told of the change; it has to be found by looking at the file.
    exec(other, "ALTER TABLE t ADD COLUMN d TEXT");
    EXPECT_EQ(sqlite3_close(other), SQLITE_OK);
    EXPECT_EQ(sqlite3_column_count(cache->Take(connection, sql).get()), 4);
}

TEST_F(StatementCacheTest, ATextThatFailedQuietlyIsTriedAgainOnceTheSchemaMoved) {
    const std::string sql = "SELECT c FROM t";
    EXPECT_FALSE(cache->TryTake(connection, sql));
    EXPECT_FALSE(cache->TryTake(connection, sql)) << "refused again, with the schema unchanged";
    // Changed through another connection: the column the text names now exists.
    sqlite3* other = open();
    exec(other, "ALTER TABLE t ADD COLUMN c INTEGER");
    EXPECT_EQ(sqlite3_close(other), SQLITE_OK);
    // A refusal remembered for this text must not outlast the schema it was made under.
    EXPECT_TRUE(cache->TryTake(connection, sql));
}

TEST_F(StatementCacheTest, ClosingFinalisesWhatIsKeptAndWhatComesBackLater) {
    for (const char* sql : {"SELECT 1", "SELECT 2", "SELECT a FROM t"})
        cache->Take(connection, sql);
    // Held across Close to cover a statement that comes back late.
    CachedStatement stillTaken = cache->Take(connection, "SELECT b FROM t");
    EXPECT_EQ(cache->KeptCount(), 3U);
    cache->Close();
    EXPECT_EQ(cache->KeptCount(), 0U);
    // Given back after Close, it has to be finalised and not kept: nothing would finalise it
    // later, and TearDown's sqlite3_close would answer SQLITE_BUSY.
    stillTaken.reset();
    EXPECT_EQ(cache->KeptCount(), 0U);
    EXPECT_ANY_THROW(cache->Take(connection, "SELECT 1"));
    // TearDown's sqlite3_close finds no statement left.
}

} // namespace
