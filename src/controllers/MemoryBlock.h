#pragma once
// A run of bytes that controller scripts and input code hand around by handle: HID event
// records, MIDI packets, report buffers. A block owns its bytes, or is a view into another
// block's bytes that keeps that block's bytes alive, or lies over bytes that outlive every
// block (a variable of a library that stays loaded). Every block knows its size, and every
// access is checked against it before a byte is read or written.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class MemoryBlock {
public:
    // `size` zeroed bytes. `liveBytes`, when given, counts the bytes while they exist.
    static std::shared_ptr<MemoryBlock> Create(size_t size, std::shared_ptr<int64_t> liveBytes = {});
    static std::shared_ptr<MemoryBlock> FromBytes(std::span<const uint8_t> bytes);
    // The bytes of `block` from `offset` to its end, sharing them. Precondition: offset <= size.
    static std::shared_ptr<MemoryBlock> View(const MemoryBlock& block, size_t offset);
    // `size` bytes at `bytes`, not owned: they must stay valid for the rest of the run.
    static std::shared_ptr<MemoryBlock> Over(uint8_t* bytes, size_t size);

    size_t Size() const { return size_; }
    uint8_t* Data() const;
    // The address of the first byte, as scripts see it (64 bits).
    int64_t Address() const { return int64_t(reinterpret_cast<uintptr_t>(Data())); }
    // The byte order of values of 2, 4 and 8 bytes; a new block has the processor's.
    bool littleEndian = std::endian::native == std::endian::little;

    // Each throws OutOfBoundsException for a negative offset or length, or bytes past the end.
    void CheckRange(int64_t offset, int64_t length) const;
    // `width` of 1, 2, 4 or 8 bytes in the block's byte order, as the low bits of 64.
    uint64_t ReadUnsigned(int64_t offset, int width) const;
    void WriteUnsigned(int64_t offset, int width, uint64_t bits);
    std::string ReadBytes(int64_t offset, int64_t length) const;

private:
    struct Storage;
    MemoryBlock(std::shared_ptr<Storage> storage, size_t offset, size_t size)
        : storage_(std::move(storage)), offset_(offset), size_(size) {}

    std::shared_ptr<Storage> storage_;
    size_t offset_ = 0;
    size_t size_ = 0;
};
