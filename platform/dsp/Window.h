#pragma once
// Window tables applied to a frame before its FFT.
#include "dsp/AlignedFloats.h"

namespace dsp {

enum class WindowType {
    None,
    // Periodic Blackman: 0.42 - 0.5 cos(2 pi n / N) + 0.08 cos(4 pi n / N).
    Blackman,
    // Symmetric Blackman: the same with N - 1 in place of N, so that both ends are 0.
    BlackmanSymmetric,
};

// The `size` weights of `type`; None gives all 1.
AlignedFloats MakeWindow(WindowType type, int size);

} // namespace dsp
