#pragma once
// Vector operations over float arrays, written so that the compiler can use SIMD while
// the result stays the same on every run (a fixed order of additions).
namespace dsp {

// The sum of x[0 .. n-1], added in eight interleaved partial sums that are then combined in order.
float Sum(const float* x, int n);
// The largest of x[0 .. n-1] and `floor`.
float Max(const float* x, int n, float floor);

// out[k] = the largest of x[k - 1], x[k] and x[k + 1], for k = 0 .. n-1; at the ends only the
// neighbours inside x count. `out` must not overlap `x`.
void NeighbourMax(const float* x, float* out, int n);
// out[k] = max(a[k], b[k]) - reference[k] where min(a[k], b[k]) > reference[k], else 0, for
// k = 0 .. n-1: how far two values both rise above a reference. `out` may be `reference`.
void RiseAbove(const float* reference, const float* a, const float* b, float* out, int n);

} // namespace dsp
