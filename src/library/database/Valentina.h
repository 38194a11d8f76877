#pragma once
// The database engine's shared instance. Not owned.
#include "library/database/NSObject.h"

class Valentina : public NSObject {
public:
    using NSObject::NSObject;
    // Starts the engine with a cache of that many bytes.
    void InitWithCacheSize(int64_t cacheSize);
    // The cache in effect, in bytes: 0 or less when the engine did not start.
    int64_t CacheSize();
    void ShutDown();
    // The schema version stored in the song database file at `path` (an NSString id).
    int64_t SchemaVersion(const NSID& path);
};
