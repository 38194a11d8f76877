/*
 * Computes a circular autocorrelation: the signal is copied in, transformed, each bin replaced by
 * its squared magnitude, and the result transformed back. Both plans are bound to the same two
 * member buffers, so calls on one object must not overlap.
 */
#include "dsp/Autocorrelator.h"

#include "dsp/FftwPlanner.h"
#include "dsp/RealFft.h"

#include <algorithm>

namespace dsp {

Autocorrelator::Autocorrelator(int length)
    : length_(CheckedFftSize(length)), time_(length), bins_(2 * (length / 2 + 1)), forward_(nullptr),
      inverse_(nullptr) {
    auto* bins = reinterpret_cast<fftwf_complex*>(bins_.data());
    forward_ = fftw::PlanForward(length, time_.data(), bins);
    // A constructor that throws gets no destructor call, so the forward plan has to be released
    // here.
    try {
        inverse_ = fftw::PlanInverse(length, bins, time_.data());
    } catch (...) {
        fftw::Destroy(forward_);
        throw;
    }
}

Autocorrelator::~Autocorrelator() {
    fftw::Destroy(inverse_);
    fftw::Destroy(forward_);
}

void Autocorrelator::compute(const float* signal, float* r) {
    std::copy_n(signal, length_, time_.data());
    fftwf_execute(forward_);
    float* bins = bins_.data();
    const int count = length_ / 2 + 1;
    for (int k = 0; k < count; ++k) {
        const float re = bins[2 * k];
        const float im = bins[2 * k + 1];
        bins[2 * k] = re * re + im * im;
        bins[2 * k + 1] = 0.0f;
    }
    fftwf_execute(inverse_);
    std::copy_n(time_.data(), length_, r);
}

} // namespace dsp
