#pragma once
// A zeroed float array aligned for SIMD loads, the kind the FFT and the vector
// operations work on. Move-only; the memory is released with the object.
#include <cstddef>
#include <memory>

namespace dsp {

class AlignedFloats {
public:
    AlignedFloats() = default;
    // `count` floats, all 0. Throws std::bad_alloc when the memory is not there.
    explicit AlignedFloats(std::size_t count);

    float* data() { return data_.get(); }
    const float* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    float& operator[](std::size_t i) { return data_[i]; }
    const float& operator[](std::size_t i) const { return data_[i]; }
    void zero();

private:
    struct Free {
        void operator()(float* p) const;
    };
    std::unique_ptr<float[], Free> data_;
    std::size_t size_ = 0;
};

} // namespace dsp
