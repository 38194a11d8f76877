// The engine's entry class: its shared instance, start and stop, and the schema version of
// song database files (ours, foreign, not SQLite at all).
#include "fourcc/FourCC.h"
#include "objrt/Foundation.h"
#include "platform/objrt/ObjrtFixtures.h"
#include "sqlengine/Engine.h"
#include "sqlengine/EngineErrors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace objrttest;

// Tests the engine's entry object by sending it messages by name. One test follows the cache size
// through start and stop on the shared instance. The other asks for the schema version of several
// files, made with SQLite directly or written as plain bytes, and expects a number for a file with
// the right application id and a raised error for the rest. The instance outlives a single
// request, so what one call sets is seen by the next.
class ValentinaTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::sqlengine::RegisterClasses()); }

    Id instance() const { return SendNamed(GetClass("Valentina"), "instance"); }

    // A SQLite file with the given pragmas applied.
    std::string database(const std::string& name, const std::string& pragmas) const {
        const std::string path = (folder.path() / name).string();
        sqlite3* connection = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(connection, (pragmas + "CREATE TABLE t(x);").c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(connection);
        return path;
    }

    ScopedPool pool;
    testsupport::TempDir folder;
};

TEST_F(ValentinaTest, OneSharedInstanceStartsWithItsCacheAndStops) {
    EXPECT_TRUE(platform::sqlengine::RegisterClasses()) << "a second registration changes nothing";
    const Id engine = instance();
    ASSERT_NE(engine, 0);
    EXPECT_EQ(instance(), engine);
    // Initialising gives back the shared object itself, not a new one.
    EXPECT_EQ(SendNamed(engine, "initWithCacheSize:", {0x800000}), engine);
    EXPECT_EQ(SendNamed(engine, "cacheSize"), 0x800000);
    SendNamed(engine, "shutDown");
    EXPECT_EQ(SendNamed(engine, "cacheSize"), 0);
    // The size is already 0 after shutDown, so a negative size must leave it there and not be
    // stored.
    SendNamed(engine, "initWithCacheSize:", {-1});
    EXPECT_EQ(SendNamed(engine, "cacheSize"), 0) << "no cache, no engine";
}

TEST_F(ValentinaTest, SchemaVersionOfOursAndRefusalsOfTheRest) {
    // SQLite keeps application_id as a signed 32-bit number, hence the cast before it is written
    // out as decimal.
    const std::string ours =
        database("ours", "PRAGMA application_id = " + std::to_string(int32_t(platform::FourCC("QNDL"))) +
                             "; PRAGMA user_version = 5;");
    EXPECT_EQ(SendNamed(instance(), "schemaVersion:", {NewString(ours)}), 5);

    struct Refused {
        std::string file;
        std::string name;
        std::string reasonPart;
    };
    // The foreign file also has version 5, so only its application id, 42 or 0x2a, can be what
    // refuses it. SQLite takes an empty file for an empty database, so that one opens and is
    // refused for its id of 0, while the text file fails as no database at all.
    const std::vector<Refused> refused = {
        {folder.write("text", std::string(4096, 'x')).string(), "SQLITE_NOTADB", "not a database"},
        {database("foreign", "PRAGMA application_id = 42; PRAGMA user_version = 5;"),
         platform::sqlengine::kForeignDatabase, "0x0000002a"},
        {folder.write("empty", "").string(), platform::sqlengine::kForeignDatabase, "0x00000000"},
        {(folder.path() / "missing").string(), "SQLITE_CANTOPEN", "unable to open"},
    };
    for (const Refused& file : refused) {
        // Each use sends the request anew, so name and reason come from separate calls, and a
        // refusal has to repeat itself.
        const auto ask = [&] { SendNamed(instance(), "schemaVersion:", {NewString(file.file)}); };
        EXPECT_EQ(RaisedName(ask), file.name) << file.file;
        EXPECT_NE(RaisedReason(ask).find(file.reasonPart), std::string::npos) << RaisedReason(ask);
    }
    // The missing file was asked for more than once above; an open that allowed creating would
    // have left an empty file here.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing")) << "read-only: nothing made";
}

} // namespace
