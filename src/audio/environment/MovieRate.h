#pragma once
// Rates as Doubles (1.0 normal speed) to the movie layer's 16.16 fixed point.
#include <cstdint>
#include <optional>

// inRate x 65536 truncated toward zero, saturated to 32 bits; exactly 65536 becomes 65537
// (a deck at normal speed runs a hair fast, as it always has). None for NaN.
std::optional<int32_t> MovieRateFromDouble(double inRate);
