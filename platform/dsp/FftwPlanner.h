#pragma once
// FFTW's planner keeps global state and is not thread-safe, while several song-loader
// tasks may build their analysers at once: every plan is made and destroyed under one
// lock. Plans are always estimated, never measured, so that the same size gives the
// same plan, and so the same rounding, on every run. Internal to the kit.
#include <fftw3.h>

namespace dsp::fftw {

// Real-to-complex forward transform of `size` floats from `in` to size/2 + 1 bins in `out`.
fftwf_plan PlanForward(int size, float* in, fftwf_complex* out);
// Complex-to-real inverse transform of size/2 + 1 bins from `in` to `size` floats in `out`.
fftwf_plan PlanInverse(int size, fftwf_complex* in, float* out);
void Destroy(fftwf_plan plan);

} // namespace dsp::fftw
