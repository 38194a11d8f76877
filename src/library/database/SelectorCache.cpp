/*
 * Registers a selector by name at the first call and answers later calls from an atomic.
 */
#include "library/database/SelectorCache.h"

#include "library/database/NSObject.h"

int64_t SelectorCache::Get() {
    int64_t selector = value_.load(std::memory_order_relaxed);
    if (selector == 0) {
        // Two threads may both get here: the runtime gives one selector per name, so either store
        // is right.
        selector = NSObject::Selector(QString::fromLatin1(name_));
        value_.store(selector, std::memory_order_relaxed);
    }
    return selector;
}
