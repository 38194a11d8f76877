#pragma once
// One channel of decoded audio: a growable array of floats that, unlike std::vector,
// does not zero what it is about to overwrite, and that puts large planes on huge pages.
// A five-minute track touches tens of thousands of 4 KiB pages; faulting them in one by
// one cost more than the decoding itself, so planes of a megabyte or more are mapped
// directly, 2 MiB-aligned, with transparent huge pages asked for.
#include <cstddef>

namespace platform::media {

class FloatPlane {
public:
    FloatPlane() = default;
    ~FloatPlane();
    FloatPlane(FloatPlane&& other) noexcept;
    FloatPlane& operator=(FloatPlane&& other) noexcept;
    FloatPlane(const FloatPlane&) = delete;
    FloatPlane& operator=(const FloatPlane&) = delete;

    float* data() { return data_; }
    const float* data() const { return data_; }
    size_t size() const { return size_; }

    // Makes room for `capacity` floats; false (and the plane unchanged) when memory runs out.
    bool reserve(size_t capacity);
    // Grows or shrinks to `size` floats; new floats are left unset. False when memory runs out.
    bool resize(size_t size);
    // Gives back the room beyond size().
    void shrinkToFit();

private:
    void release();

    float* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;    // floats
    size_t mappedBytes_ = 0; // 0 when the floats live on the heap
};

} // namespace platform::media
