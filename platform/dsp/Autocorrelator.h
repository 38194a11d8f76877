#pragma once
// Autocorrelation as the inverse FFT of the power spectrum. The result is circular over
// `length` values: a caller that wants the linear autocorrelation of F values passes
// them zero-padded to a length of at least 2 F. Values are unnormalised (scaled by
// `length`); only their ratios are meant to be compared.
#include "dsp/AlignedFloats.h"

struct fftwf_plan_s;

namespace dsp {

class Autocorrelator {
public:
    // `length` in values: a power of two, at least 2 (std::invalid_argument otherwise).
    explicit Autocorrelator(int length);
    ~Autocorrelator();
    Autocorrelator(const Autocorrelator&) = delete;
    Autocorrelator& operator=(const Autocorrelator&) = delete;

    int length() const { return length_; }
    // r[lag] for lag 0 .. length - 1 of the `length` values of `signal`. `r` may be `signal`.
    void compute(const float* signal, float* r);

private:
    int length_;
    AlignedFloats time_;
    AlignedFloats bins_; // length/2 + 1 complex values, interleaved
    fftwf_plan_s* forward_;
    fftwf_plan_s* inverse_;
};

} // namespace dsp
