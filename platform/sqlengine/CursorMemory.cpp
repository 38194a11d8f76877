/*
 * Recycles fixed-size blocks through one mutex-guarded free list and packs texts into them back to
 * back. Keep fills the store's newest block and takes another when a text doesn't fit. The store's
 * destructor gives the blocks back for reuse, so a kept address is valid only while its store
 * lives.
 */
#include "sqlengine/CursorMemory.h"

#include <memory>
#include <mutex>

namespace platform::sqlengine {

namespace {

// At most this much stays pooled once the cursors that used it have gone.
constexpr size_t kPooledBlocks = 2048; // 128 MiB: a large library's cursor, once

struct Pool {
    std::mutex mutex;
    std::vector<char*> free;
    ~Pool() {
        for (char* block : free)
            delete[] block;
    }
};

Pool& SharedPool() {
    static Pool pool;
    return pool;
}

} // namespace

// A reused block still holds its former bytes; callers must write before they read.
char* TakeBlock() {
    Pool& pool = SharedPool();
    {
        const std::lock_guard lock(pool.mutex);
        if (!pool.free.empty()) {
            char* block = pool.free.back();
            pool.free.pop_back();
            return block;
        }
    }
    return new char[kBlockBytes];
}

void GiveBlock(char* block) {
    Pool& pool = SharedPool();
    {
        const std::lock_guard lock(pool.mutex);
        if (pool.free.size() < kPooledBlocks) {
            pool.free.push_back(block);
            return;
        }
    }
    delete[] block;
}

TextStore::~TextStore() {
    for (char* block : blocks_)
        GiveBlock(block);
}

char* TextStore::Place(char* at, const char* text, uint32_t length) {
    std::memcpy(at, &length, sizeof length);
    char* kept = at + sizeof length;
    if (length > 0)
        std::memcpy(kept, text, length);
    kept[length] = '\0';
    return kept;
}

const char* TextStore::Keep(const char* text, uint32_t length) {
    static constexpr char kEmpty[sizeof(uint32_t) + 1] = {};
    // Empty texts share this static: four zero length bytes, then the NUL the address points at.
    if (length == 0)
        return kEmpty + sizeof(uint32_t);
    // Five characters need 4 + 5 + 1 = 10 bytes.
    const size_t needed = sizeof length + size_t(length) + 1;
    if (needed > kBlockBytes) {
        // Growing `large_` moves the inner vectors, not their buffers, so earlier addresses stay
        // valid.
        large_.emplace_back(needed);
        return Place(large_.back().data(), text, length);
    }
    if (used_ + needed > kBlockBytes) {
        blocks_.push_back(TakeBlock());
        used_ = 0;
    }
    char* kept = Place(blocks_.back() + used_, text, length);
    used_ += needed;
    return kept;
}

} // namespace platform::sqlengine
