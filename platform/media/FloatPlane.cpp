/*
 * Keeps a float array either on the heap or, from 1 MiB up, in an anonymous mapping aligned for
 * huge pages. mappedBytes_ records which of the two holds the data, and release and shrinkToFit go
 * by it. reserve copies the floats into new storage before it lets go of the old, and resize grows
 * through it. shrinkToFit cuts a mapping in place.
 */
#include "media/FloatPlane.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace platform::media {

namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;
constexpr size_t kMapAtBytes = 1024 * 1024; // smaller planes stay on the heap

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// `bytes` (a multiple of the huge page size) at a huge-page boundary, or null.
void* MapAligned(size_t bytes) {
    // mmap promises only page alignment, so one extra huge page is mapped and the ends are cut
    // off. For 2 MiB with raw at 5 MiB, aligned is 6 MiB and 1 MiB is unmapped on each side.
    const size_t padded = bytes + kHugePageBytes;
    void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kHugePageBytes);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const size_t after = start + padded - (aligned + bytes); after > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), after);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE); // a hint; without it 4 KiB pages serve
    return reinterpret_cast<void*>(aligned);
}

} // namespace

FloatPlane::~FloatPlane() {
    release();
}

// The source is left empty, so its destructor frees nothing.
FloatPlane::FloatPlane(FloatPlane&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

FloatPlane& FloatPlane::operator=(FloatPlane&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    }
    return *this;
}

void FloatPlane::release() {
    if (mappedBytes_ > 0)
        munmap(data_, mappedBytes_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = mappedBytes_ = 0;
}

bool FloatPlane::reserve(size_t capacity) {
    if (capacity <= capacity_)
        return true;
    const size_t bytes = capacity * sizeof(float);
    float* fresh = nullptr;
    size_t mapped = 0;
    if (bytes >= kMapAtBytes) {
        mapped = RoundUp(bytes, kHugePageBytes);
        fresh = static_cast<float*>(MapAligned(mapped));
    } else {
        fresh = static_cast<float*>(std::malloc(bytes));
    }
    if (!fresh)
        return false;
    // Must come before release, which frees the old floats and zeroes size_.
    if (size_ > 0)
        std::memcpy(fresh, data_, size_ * sizeof(float));
    const size_t size = size_;
    release();
    data_ = fresh;
    size_ = size;
    // The rounding is usable room: 262144 floats take 1 MiB, map 2 MiB and give a capacity of
    // 524288.
    capacity_ = mapped > 0 ? mapped / sizeof(float) : capacity;
    mappedBytes_ = mapped;
    return true;
}

bool FloatPlane::resize(size_t size) {
    // Growing by half again keeps a track longer than its container said from copying often.
    if (size > capacity_ && !reserve(std::max(size, capacity_ + capacity_ / 2)))
        return false;
    size_ = size;
    return true;
}

void FloatPlane::shrinkToFit() {
    if (mappedBytes_ > 0) {
        // At least one page stays, as a mappedBytes_ of 0 would send the mapping to free. 300000
        // floats keep 293 pages, a capacity of 300032.
        const size_t keep = RoundUp(std::max<size_t>(size_ * sizeof(float), 1), kPageBytes);
        if (keep < mappedBytes_) {
            munmap(reinterpret_cast<char*>(data_) + keep, mappedBytes_ - keep);
            mappedBytes_ = keep;
            capacity_ = keep / sizeof(float);
        }
        return;
    }
    // Size 0 is left alone because realloc to zero bytes may free the block and return null,
    // leaving data_ dangling.
    if (size_ == capacity_ || size_ == 0)
        return;
    if (auto* fitted = static_cast<float*>(std::realloc(data_, size_ * sizeof(float)))) {
        data_ = fitted;
        capacity_ = size_;
    }
}

} // namespace platform::media
