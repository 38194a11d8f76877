#pragma once
// Memory for a cursor's rows: fixed blocks that never move, taken from and given back to a
// pool shared by all cursors. A cursor reads the whole result into memory; asking the system
// for fresh pages each time costs more than reading the rows (every new page is a fault),
// and a library's cursors are made again and again as the grid sorts and searches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::sqlengine {

constexpr size_t kBlockBytes = 64 * 1024;

// A block of kBlockBytes from the pool (or new); Give hands it back.
char* TakeBlock();
void GiveBlock(char* block);

// Values in order (a column's, or a result's cells row by row), in pooled blocks.
template <typename T>
class BlockColumn {
public:
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(T);

    BlockColumn() = default;
    BlockColumn(BlockColumn&& other) noexcept : blocks_(std::move(other.blocks_)), size_(other.size_) {
        other.size_ = 0;
    }
    BlockColumn(const BlockColumn&) = delete;
    BlockColumn& operator=(const BlockColumn&) = delete;
    ~BlockColumn() { clear(); }

    void clear() {
        for (char* block : blocks_)
            GiveBlock(block);
        blocks_.clear();
        size_ = 0;
    }

    void push_back(const T& value) {
        if (size_ == blocks_.size() * kPerBlock)
            blocks_.push_back(TakeBlock());
        std::memcpy(blocks_.back() + (size_ % kPerBlock) * sizeof(T), &value, sizeof(T));
        ++size_;
    }
    T operator[](size_t row) const {
        T value;
        std::memcpy(&value, blocks_[row / kPerBlock] + (row % kPerBlock) * sizeof(T), sizeof(T));
        return value;
    }

private:
    std::vector<char*> blocks_;
    size_t size_ = 0;
};

// Texts kept for a cursor's life, in pooled blocks (a text longer than a block gets its own).
// A kept text is known by the address of its first byte alone: its length in bytes lies in
// the four bytes before it and a NUL after it, so that a cursor's cell needs no room for the
// length and the text can be handed out as a C string.
class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore();
    // SQLite's texts are shorter than 2 GiB, and so are the engine's.
    const char* Keep(const char* text, uint32_t length);
    static std::string_view Text(const char* kept) {
        uint32_t length;
        std::memcpy(&length, kept - sizeof length, sizeof length);
        return {kept, length};
    }

private:
    char* Place(char* at, const char* text, uint32_t length);

    std::vector<char*> blocks_;
    std::vector<std::vector<char>> large_;
    size_t used_ = kBlockBytes;
};

} // namespace platform::sqlengine
