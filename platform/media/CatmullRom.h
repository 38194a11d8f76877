#pragma once
// Cubic (Catmull-Rom) interpolation between p[1] and p[2], `f` of the way (0 <= f < 1), from
// the four frames p[0] .. p[3]: exact at f = 0, no latency. Real-time safe.
namespace platform::media {

inline float CatmullRom(const float* p, float f) noexcept {
    const float c1 = 0.5f * (p[2] - p[0]);
    const float c2 = p[0] - 2.5f * p[1] + 2.0f * p[2] - 0.5f * p[3];
    const float c3 = 0.5f * (p[3] - p[0]) + 1.5f * (p[1] - p[2]);
    return ((c3 * f + c2) * f + c1) * f + p[1];
}

} // namespace platform::media
