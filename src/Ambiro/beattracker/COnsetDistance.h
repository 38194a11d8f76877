#pragma once
// The onset tracker's distance of one frame: how far the magnitude spectrum rose against
// the two frames measured before it (dsp::RiseSum over the bins below half the frame
// size). Each frame loses its mean before the Blackman window and the FFT. A new or reset
// object measures its first frames against silent spectra. Its own FFT plan and buffers:
// objects on different threads run at once.
#include "dsp/AlignedFloats.h"
#include "dsp/RealFft.h"

class COnsetDistance {
public:
    // `frameSize` in samples, a power of two (std::invalid_argument otherwise); throws
    // std::bad_alloc when the memory is not there.
    explicit COnsetDistance(int frameSize);

    // The distance of the frameSize samples at `frame` against the two frames before.
    float Next(const float* frame);
    // Forgets the frames measured so far.
    void Reset();

private:
    dsp::RealFft fft_;
    // Magnitude spectra two frames back, one frame back and of the current frame.
    dsp::AlignedFloats older_, previous_, current_;
};
