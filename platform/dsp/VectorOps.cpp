#include "dsp/VectorOps.h"

namespace dsp {

namespace {
constexpr int kLanes = 8;
}

float Sum(const float* x, int n) {
    float lanes[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int l = 0; l < kLanes; ++l)
            lanes[l] += x[i + l];
    for (int l = 0; i < n; ++i, ++l)
        lanes[l] += x[i];
    float sum = 0.0f;
    for (float lane : lanes)
        sum += lane;
    return sum;
}

float Max(const float* x, int n, float floor) {
    float lanes[kLanes];
    for (float& lane : lanes)
        lane = floor;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int l = 0; l < kLanes; ++l)
            lanes[l] = x[i + l] > lanes[l] ? x[i + l] : lanes[l];
    float result = floor;
    for (; i < n; ++i)
        result = x[i] > result ? x[i] : result;
    for (float lane : lanes)
        result = lane > result ? lane : result;
    return result;
}

void NeighbourMax(const float* x, float* out, int n) {
    if (n <= 0)
        return;
    if (n == 1) {
        out[0] = x[0];
        return;
    }
    auto larger = [](float p, float q) { return p < q ? q : p; };
    out[0] = larger(x[0], x[1]);
    for (int k = 1; k < n - 1; ++k)
        out[k] = larger(larger(x[k - 1], x[k]), x[k + 1]);
    out[n - 1] = larger(x[n - 2], x[n - 1]);
}

void RiseAbove(const float* reference, const float* a, const float* b, float* out, int n) {
    for (int k = 0; k < n; ++k) {
        const float ak = a[k];
        const float bk = b[k];
        const float r = reference[k];
        const float excess = (ak < bk ? bk : ak) - r;
        out[k] = (ak < bk ? ak : bk) > r ? excess : 0.0f;
    }
}

} // namespace dsp
