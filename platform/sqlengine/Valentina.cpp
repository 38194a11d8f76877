/*
 * Answers the entry class's messages around one process-wide number, the cache size. Starting the
 * engine stores it, stopping sets it back to 0, and CacheSizeInEffect hands it to other code;
 * being atomic, it can be read from any thread without a lock. Schema version requests do not
 * depend on it.
 */
#include "sqlengine/Valentina.h"

#include "objrt/Foundation.h"
#include "sqlengine/EngineErrors.h"
#include "sqlengine/SchemaVersion.h"

#include <atomic>
#include <sqlite3.h>

namespace platform::sqlengine {

namespace {

std::atomic<int64_t> cacheSize{0};

objrt::Arg Instance(const objrt::Message& message) {
    // A local static is initialised once, even when first calls race.
    static const objrt::Id instance =
        objrt::InsertImmortal(std::make_unique<objrt::Object>(), message.object.isa());
    return instance;
}

objrt::Arg InitWithCacheSize(const objrt::Message& message) {
    const int status = sqlite3_initialize();
    // There is no connection yet to ask for a message, so the text comes from the status code.
    if (status != SQLITE_OK)
        RaiseSqlite(status, sqlite3_errstr(status));
    const int64_t requested = message.ArgOrZero(0);
    // A negative request counts as 0.
    cacheSize = requested > 0 ? requested : 0;
    return message.self;
}

objrt::Arg CacheSize(const objrt::Message&) {
    return cacheSize;
}

objrt::Arg ShutDown(const objrt::Message&) {
    // Only the number is reset; SQLite itself stays initialised.
    cacheSize = 0;
    return 0;
}

objrt::Arg SchemaVersionOf(const objrt::Message& message) {
    return ReadSchemaVersion(objrt::StringValue(message.ArgOrZero(0)));
}

} // namespace

int64_t CacheSizeInEffect() {
    return cacheSize;
}

objrt::ClassDefinition ValentinaClassDefinition() {
    objrt::ClassDefinition definition;
    definition.name = "Valentina";
    definition.superclass = "NSObject";
    definition.instanceMethods = {{"initWithCacheSize:", InitWithCacheSize},
                                  {"cacheSize", CacheSize},
                                  {"shutDown", ShutDown},
                                  {"schemaVersion:", SchemaVersionOf}};
    definition.classMethods = {{"instance", Instance}};
    return definition;
}

} // namespace platform::sqlengine
