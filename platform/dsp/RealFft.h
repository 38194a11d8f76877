#pragma once
// Real FFT of a power-of-two size with a window applied before the transform, giving
// the magnitudes of the bins. Each object owns its plan and its buffers, so objects may
// run on different threads at once; one object serves one thread at a time.
#include "dsp/AlignedFloats.h"
#include "dsp/Window.h"

struct fftwf_plan_s;

namespace dsp {

class RealFft {
public:
    // `size` in samples: a power of two, at least 2 (std::invalid_argument otherwise).
    RealFft(int size, WindowType window);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int size() const { return size_; }
    // Windows the `size` samples of `frame`, each less `offset` (a DC level to remove),
    // transforms them and writes |X(k)| for k = 0 .. size/2 - 1 to `magnitudes`
    // (unnormalised: a full-scale sine of bin k gives about size/2 times the window's
    // mean there). `magnitudes` may be `frame`.
    void magnitudes(const float* frame, float* magnitudes, float offset = 0.0f);

private:
    int size_;
    AlignedFloats window_;
    AlignedFloats input_;
    AlignedFloats bins_; // size/2 + 1 complex values, interleaved
    fftwf_plan_s* plan_;
};

// `size` when it is a power of two of at least 2; throws std::invalid_argument otherwise.
int CheckedFftSize(int size);

} // namespace dsp
