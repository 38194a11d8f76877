#pragma once
// An FFmpeg I/O context reading bytes in memory, for data references to memory.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct AVIOContext;

namespace platform::media {

class MemoryIO {
public:
    // Reads fail at once while `*interrupt` (if given) is set.
    MemoryIO(const uint8_t* bytes, size_t size, const std::atomic<bool>* interrupt = nullptr);
    ~MemoryIO();
    MemoryIO(const MemoryIO&) = delete;
    MemoryIO& operator=(const MemoryIO&) = delete;

    // Reads fail at once while `*interrupt` (if given) is set, from now on. Before any
    // other thread reads.
    void setInterrupt(const std::atomic<bool>* interrupt) { interrupt_ = interrupt; }

    // Null when FFmpeg could not allocate the context.
    AVIOContext* context() const { return context_; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
    const std::atomic<bool>* interrupt_;
    AVIOContext* context_ = nullptr;
};

} // namespace platform::media
