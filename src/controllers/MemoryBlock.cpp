/*
 * Implements blocks as a window (offset and size) onto a shared storage, which either holds the
 * bytes itself or points to bytes owned elsewhere. Views share the storage of the block they come
 * from, so the bytes go away with the last block that uses them. The reads and writes by offset
 * pass through CheckRange first, while Data hands out a bare pointer that the caller must keep
 * within Size.
 */
#include "controllers/MemoryBlock.h"

#include "core/Exceptions.h"

#include <bit>
#include <cstring>
#include <vector>

struct MemoryBlock::Storage {
    std::vector<uint8_t> bytes;
    uint8_t* foreignBytes = nullptr; // in place of `bytes` for a block over bytes it does not own
    std::shared_ptr<int64_t> liveBytes;

    // Runs once for each storage, however many views shared it, so the bytes added in Create are
    // taken off exactly once.
    ~Storage() {
        if (liveBytes)
            *liveBytes -= int64_t(bytes.size());
    }
};

std::shared_ptr<MemoryBlock> MemoryBlock::Create(size_t size, std::shared_ptr<int64_t> liveBytes) {
    auto storage = std::make_shared<Storage>();
    storage->bytes.resize(size);
    // Counted only after the resize, so a failed allocation leaves the count as it was.
    if (liveBytes) {
        *liveBytes += int64_t(size);
        storage->liveBytes = std::move(liveBytes);
    }
    return std::shared_ptr<MemoryBlock>(new MemoryBlock(std::move(storage), 0, size));
}

std::shared_ptr<MemoryBlock> MemoryBlock::FromBytes(std::span<const uint8_t> bytes) {
    auto block = Create(bytes.size());
    // An empty span or vector may give a null pointer, which memcpy must not get even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(block->Data(), bytes.data(), bytes.size());
    return block;
}

// Offsets add up: a view at 4 of a view at 2 starts at byte 6 of the storage. The view starts with
// the processor's byte order, not that of `block`.
std::shared_ptr<MemoryBlock> MemoryBlock::View(const MemoryBlock& block, size_t offset) {
    return std::shared_ptr<MemoryBlock>(
        new MemoryBlock(block.storage_, block.offset_ + offset, block.size_ - offset));
}

std::shared_ptr<MemoryBlock> MemoryBlock::Over(uint8_t* bytes, size_t size) {
    auto storage = std::make_shared<Storage>();
    storage->foreignBytes = bytes;
    return std::shared_ptr<MemoryBlock>(new MemoryBlock(std::move(storage), 0, size));
}

uint8_t* MemoryBlock::Data() const {
    return (storage_->foreignBytes ? storage_->foreignBytes : storage_->bytes.data()) + offset_;
}

void MemoryBlock::CheckRange(int64_t offset, int64_t length) const {
    // Subtracting instead of adding avoids overflow. With 8 bytes, offset 6 and length 2 pass,
    // length 3 throws, and offset 8 with length 0 passes.
    if (offset < 0 || length < 0 || uint64_t(offset) > size_ || uint64_t(length) > size_ - uint64_t(offset))
        throw OutOfBoundsException(
            QStringLiteral("Memory block access outside its %1 bytes (offset %2, %3 bytes)")
                .arg(size_)
                .arg(offset)
                .arg(length));
}

uint64_t MemoryBlock::ReadUnsigned(int64_t offset, int width) const {
    CheckRange(offset, width);
    const uint8_t* bytes = Data() + offset;
    uint64_t bits = 0;
    for (int i = 0; i < width; ++i) {
        // Bytes 12 34 (hex) read as 3412 in little-endian order and as 1234 in big-endian order.
        const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        bits |= uint64_t(bytes[i]) << shift;
    }
    return bits;
}

void MemoryBlock::WriteUnsigned(int64_t offset, int width, uint64_t bits) {
    CheckRange(offset, width);
    uint8_t* bytes = Data() + offset;
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes[i] = uint8_t(bits >> shift);
    }
}

std::string MemoryBlock::ReadBytes(int64_t offset, int64_t length) const {
    CheckRange(offset, length);
    return std::string(reinterpret_cast<const char*>(Data() + offset), size_t(length));
}
