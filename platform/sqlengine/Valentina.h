#pragma once
// The engine's entry class "Valentina": one shared instance ("instance") that is started
// with a cache size ("initWithCacheSize:", after which "cacheSize" answers it), stopped
// ("shutDown"), and asked for a song database file's schema version ("schemaVersion:").
#include "objrt/Runtime.h"

namespace platform::sqlengine {

// The cache size a song database connection is given, in bytes; 0 while the engine is stopped.
int64_t CacheSizeInEffect();

objrt::ClassDefinition ValentinaClassDefinition();

} // namespace platform::sqlengine
