#include "dsp/AlignedFloats.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace dsp {

namespace {
// A cache line: enough for every SIMD width FFTW uses.
constexpr std::size_t kAlignmentBytes = 64;
} // namespace

AlignedFloats::AlignedFloats(std::size_t count) : size_(count) {
    if (count == 0)
        return;
    if (count > (SIZE_MAX - kAlignmentBytes) / sizeof(float))
        throw std::bad_alloc();
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t bytes =
        (count * sizeof(float) + kAlignmentBytes - 1) / kAlignmentBytes * kAlignmentBytes;
    auto* p = static_cast<float*>(std::aligned_alloc(kAlignmentBytes, bytes));
    if (!p)
        throw std::bad_alloc();
    data_.reset(p);
    zero();
}

void AlignedFloats::zero() {
    std::fill_n(data_.get(), size_, 0.0f);
}

void AlignedFloats::Free::operator()(float* p) const {
    std::free(p);
}

} // namespace dsp
