#pragma once
// Vector operations over float arrays, written on SIMD lanes while the result stays the
// same on every run (a fixed order of additions).
namespace dsp {

// The sum of x[0 .. n-1], added in eight interleaved partial sums that are then combined in order.
float Sum(const float* x, int n);
// The largest of x[0 .. n-1] and `floor`.
float Max(const float* x, int n, float floor);

// How far a spectrum rose over two frames, for bins k = 0 .. n-1: where both previous[k] and
// current[k] exceed r = the largest of older[k - 1], older[k] and older[k + 1] (at the ends
// only the neighbours inside older count), the bin adds max(previous[k], current[k]) - r.
// Returns the sum of the bins' rises, added in the order Sum adds.
float RiseSum(const float* older, const float* previous, const float* current, int n);

} // namespace dsp
