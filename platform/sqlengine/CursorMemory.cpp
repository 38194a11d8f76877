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

std::string_view TextStore::Keep(const char* text, size_t length) {
    if (length == 0)
        return {};
    if (length > kBlockBytes) {
        large_.emplace_back(text, text + length);
        return {large_.back().data(), length};
    }
    if (used_ + length > kBlockBytes) {
        blocks_.push_back(TakeBlock());
        used_ = 0;
    }
    char* kept = blocks_.back() + used_;
    std::memcpy(kept, text, length);
    used_ += length;
    return {kept, length};
}

} // namespace platform::sqlengine
