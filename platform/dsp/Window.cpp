/*
 * Computes window tables weight by weight, in double precision before narrowing.
 */
#include "dsp/Window.h"

#include <cmath>
#include <numbers>

namespace dsp {

AlignedFloats MakeWindow(WindowType type, int size) {
    AlignedFloats w(size > 0 ? size : 0);
    // A symmetric window of size 1 has span 0; its weight becomes 1, avoiding a division by zero.
    const double span = type == WindowType::BlackmanSymmetric ? size - 1 : size;
    for (int n = 0; n < size; ++n) {
        if (type == WindowType::None || span <= 0) {
            w[n] = 1.0f;
            continue;
        }
        const double x = 2.0 * std::numbers::pi * n / span;
        w[n] = float(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
    return w;
}

} // namespace dsp
