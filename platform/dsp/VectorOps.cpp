#include "dsp/VectorOps.h"

#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace dsp {

namespace {

// Eight lanes as two SIMD vectors; every lane operation is the scalar one, lane by lane.
using Quad = float __attribute__((vector_size(16)));
constexpr int kLanes = 8;

Quad Load(const float* p) {
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

// p < q ? q : p and p < q ? p : q, the comparisons every scalar step here uses. The SSE
// instructions give exactly these (the second operand on a tie or a NaN); without them the
// compiler blends lane by lane.
float Larger(float p, float q) {
    return p < q ? q : p;
}
float Smaller(float p, float q) {
    return p < q ? p : q;
}
#if defined(__SSE__)
Quad Larger(Quad p, Quad q) {
    return _mm_max_ps(q, p);
}
Quad Smaller(Quad p, Quad q) {
    return _mm_min_ps(p, q);
}
#else
Quad Larger(Quad p, Quad q) {
    return p < q ? q : p;
}
Quad Smaller(Quad p, Quad q) {
    return p < q ? p : q;
}
#endif

// The rise of one bin (see RiseSum) from the largest neighbour r two frames back.
float Rise(float r, float a, float b) {
    const float excess = Larger(a, b) - r;
    return Smaller(a, b) > r ? excess : 0.0f;
}
Quad Rise(Quad r, Quad a, Quad b) {
    const Quad excess = Larger(a, b) - r;
    return Smaller(a, b) > r ? excess : Quad{};
}

// Adds x to lane l of the eight (0..3 in low, 4..7 in high). A vector's lane is no object of its
// own that a reference could name, so the choice of vector is spelt out.
void AddToLane(Quad& low, Quad& high, int l, float x) {
    if (l < 4)
        low[l] += x;
    else
        high[l - 4] += x;
}

// Lanes 0..3 and 4..7 combined in lane order.
float Combine(Quad low, Quad high) {
    float sum = 0.0f;
    for (int l = 0; l < 4; ++l)
        sum += low[l];
    for (int l = 0; l < 4; ++l)
        sum += high[l];
    return sum;
}

} // namespace

float Sum(const float* x, int n) {
    Quad low{}, high{};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        low += Load(x + i);
        high += Load(x + i + 4);
    }
    // The remainder goes to the first lanes, one value each.
    for (int l = 0; i < n; ++i, ++l)
        AddToLane(low, high, l, x[i]);
    return Combine(low, high);
}

float Max(const float* x, int n, float floor) {
    Quad low = Quad{} + floor, high = low;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        low = Larger(low, Load(x + i));
        high = Larger(high, Load(x + i + 4));
    }
    float result = floor;
    for (; i < n; ++i)
        result = Larger(result, x[i]);
    for (int l = 0; l < 4; ++l)
        result = Larger(result, low[l]);
    for (int l = 0; l < 4; ++l)
        result = Larger(result, high[l]);
    return result;
}

float RiseSum(const float* older, const float* previous, const float* current, int n) {
    if (n <= 0)
        return 0.0f;
    // The neighbour maximum of bin k; the first and the last bin have one neighbour.
    auto reference = [&](int k) {
        if (n == 1)
            return older[0];
        if (k == 0)
            return Larger(older[0], older[1]);
        if (k == n - 1)
            return Larger(older[n - 2], older[n - 1]);
        return Larger(Larger(older[k - 1], older[k]), older[k + 1]);
    };
    Quad low{}, high{};
    float first[kLanes];
    int i = 0;
    if (n >= kLanes) {
        // The first block holds bin 0, which has no left neighbour.
        for (int l = 0; l < kLanes; ++l)
            first[l] = Rise(reference(l), previous[l], current[l]);
        low += Load(first);
        high += Load(first + 4);
        i = kLanes;
    }
    // Whole blocks whose bins all have both neighbours.
    for (; i + kLanes <= n - 1; i += kLanes) {
        for (int half = 0; half < 2; ++half) {
            const int k = i + 4 * half;
            const Quad r = Larger(Larger(Load(older + k - 1), Load(older + k)), Load(older + k + 1));
            Quad& sum = half == 0 ? low : high;
            sum += Rise(r, Load(previous + k), Load(current + k));
        }
    }
    // A block holding the last bin, then the remainder in the first lanes as Sum adds them.
    for (; i + kLanes <= n; i += kLanes)
        for (int l = 0; l < kLanes; ++l)
            AddToLane(low, high, l, Rise(reference(i + l), previous[i + l], current[i + l]));
    for (int l = 0; i < n; ++i, ++l)
        AddToLane(low, high, l, Rise(reference(i), previous[i], current[i]));
    return Combine(low, high);
}

} // namespace dsp
