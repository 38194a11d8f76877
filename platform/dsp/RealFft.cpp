/*
 * Validates FFT sizes and turns a frame into bin magnitudes: the windowed frame goes into the
 * object's own input buffer, and the plan bound to it fills the bins.
 */
#include "dsp/RealFft.h"

#include "dsp/FftwPlanner.h"

#include <cmath>
#include <stdexcept>

namespace dsp {

int CheckedFftSize(int size) {
    // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4 and is refused.
    if (size < 2 || (size & (size - 1)) != 0)
        throw std::invalid_argument("FFT size must be a power of two of at least 2");
    return size;
}

RealFft::RealFft(int size, WindowType window)
    : size_(CheckedFftSize(size)), window_(MakeWindow(window, size)), input_(size), bins_(2 * (size / 2 + 1)),
      plan_(fftw::PlanForward(size, input_.data(), reinterpret_cast<fftwf_complex*>(bins_.data()))) {}

RealFft::~RealFft() {
    fftw::Destroy(plan_);
}

void RealFft::magnitudes(const float* frame, float* magnitudes, float offset) {
    // Distinct buffers: the loops run on SIMD lanes without checking for overlap.
    float* __restrict in = input_.data();
    const float* __restrict w = window_.data();
    const int size = size_;
    for (int n = 0; n < size; ++n)
        in[n] = (frame[n] - offset) * w[n];
    fftwf_execute(plan_);
    const float* __restrict bins = bins_.data();
    // The bin at size/2 is left out: size 8 yields bins 0 to 4 but magnitudes 0 to 3.
    const int half = size / 2;
    for (int k = 0; k < half; ++k) {
        const float re = bins[2 * k];
        const float im = bins[2 * k + 1];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}

} // namespace dsp
