// The audio thread's part of bass and treble: no lock, no allocation.
#include "media/SoundShelves.h"

#include <cmath>
#include <numbers>

namespace platform::media {

// The shelving filters of the audio equaliser cookbook (slope 1).
SoundShelves::Biquad SoundShelves::Shelf(bool high, double cornerHz, double gainDB,
                                         double sampleRateHz) noexcept {
    // The square root of the shelf's amplitude gain: 12 dB gives 10^0.3, about 2.0, and the shelf
    // settles at a * a, about 3.98.
    const double a = std::pow(10.0, gainDB / 40.0);
    const double w = 2.0 * std::numbers::pi * cornerHz / sampleRateHz;
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
    const double root = 2.0 * std::sqrt(a) * alpha;
    // The high shelf mirrors the low one, so flipping these signs lets one set of formulas serve
    // both.
    const double sign = high ? -1.0 : 1.0;
    const double b0 = a * ((a + 1) - sign * (a - 1) * cosw + root);
    const double b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * cosw);
    const double b2 = a * ((a + 1) - sign * (a - 1) * cosw - root);
    const double a0 = (a + 1) + sign * (a - 1) * cosw + root;
    const double a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * cosw);
    const double a2 = (a + 1) + sign * (a - 1) * cosw - root;
    // Run assumes a leading feedback coefficient of 1, hence the division by a0. At 0 dB the b and
    // a terms are equal and the sound passes unchanged.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

float SoundShelves::Run(const Biquad& f, State& s, float x) noexcept {
    const double y = f.b0 * x + s.z1;
    // z1 takes the old z2, so it must be updated before z2 is.
    s.z1 = f.b1 * x - f.a1 * y + s.z2;
    s.z2 = f.b2 * x - f.a2 * y;
    return float(y);
}

void SoundShelves::reset(double sampleRateHz) {
    sampleRateHz_ = sampleRateHz > 0 ? sampleRateHz : 44100;
    // Flat counts as applied, to match the pass-through filters below; gains already set stay in
    // the atomics, and the next buffer computes their filters at the new rate.
    appliedBassDB_ = appliedTrebleDB_ = 0;
    bass_ = treble_ = Biquad{};
    bassState_ = {};
    trebleState_ = {};
}

void SoundShelves::process(uint32_t frames, uint32_t channels, const float* const* in,
                           float* const* out) noexcept {
    const double bassDB = bassDB_.load(std::memory_order_relaxed);
    const double trebleDB = trebleDB_.load(std::memory_order_relaxed);
    // The filter states are kept across a change, so the sound runs on from its history.
    if (bassDB != appliedBassDB_ || trebleDB != appliedTrebleDB_) {
        bass_ = Shelf(false, kBassHz, bassDB, sampleRateHz_);
        treble_ = Shelf(true, kTrebleHz, trebleDB, sampleRateHz_);
        appliedBassDB_ = bassDB;
        appliedTrebleDB_ = trebleDB;
    }
    for (uint32_t c = 0; c < channels; ++c) {
        const float* source = in[c];
        float* target = out[c];
        // There is no filter state for these channels; the copy is still needed when out is a
        // separate buffer.
        if (c >= uint32_t(kMaxChannels)) {
            for (uint32_t i = 0; i < frames; ++i)
                target[i] = source[i];
            continue;
        }
        // Each sample is read before its place is written, so filtering in place works.
        for (uint32_t i = 0; i < frames; ++i)
            target[i] = Run(treble_, trebleState_[c], Run(bass_, bassState_[c], source[i]));
    }
}

} // namespace platform::media
