/*
 * Starts, queries and stops the engine through messages to its shared instance.
 */
#include "library/database/Valentina.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache initWithCacheSize_Sel("initWithCacheSize:");
SelectorCache cacheSize_Sel("cacheSize");
SelectorCache shutDown_Sel("shutDown");
SelectorCache schemaVersionAtPath_Sel("schemaVersion:");
} // namespace

// Answers nothing about success: call CacheSize afterwards, where 0 or less means the engine did
// not start.
void Valentina::InitWithCacheSize(int64_t cacheSize) {
    objc_msgSend(ObjCRefAsInteger, initWithCacheSize_Sel.Get(), cacheSize);
}

int64_t Valentina::CacheSize() {
    return objc_msgSend(ObjCRefAsInteger, cacheSize_Sel.Get());
}

void Valentina::ShutDown() {
    objc_msgSend(ObjCRefAsInteger, shutDown_Sel.Get());
}

// Takes a path, so no VDatabase has to be opened first.
int64_t Valentina::SchemaVersion(const NSID& path) {
    return objc_msgSend(ObjCRefAsInteger, schemaVersionAtPath_Sel.Get(), path.AsInteger());
}
