#pragma once
// The two shelving filters behind bass and treble, run on the audio thread: the gains arrive
// through atomics and the coefficients follow them at the start of a buffer. No lock, no
// allocation.
#include <array>
#include <atomic>
#include <cstdint>

namespace platform::media {

class SoundShelves {
public:
    static constexpr int32_t kMaxChannels = 8; // channels past these pass unchanged
    static constexpr double kBassHz = 250;     // corner of the low shelf
    static constexpr double kTrebleHz = 4000;  // corner of the high shelf
    static constexpr double kMaxGainDB = 12;   // the gain at +-256

    void setGains(double bassDB, double trebleDB) {
        bassDB_.store(bassDB, std::memory_order_relaxed);
        trebleDB_.store(trebleDB, std::memory_order_relaxed);
    }
    // From the insert's reset, before the first buffer.
    void reset(double sampleRateHz);
    // Audio thread: `frames` frames of `channels` planes; out may alias in.
    void process(uint32_t frames, uint32_t channels, const float* const* in, float* const* out) noexcept;

private:
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    struct State {
        double z1 = 0, z2 = 0;
    };
    static Biquad Shelf(bool high, double cornerHz, double gainDB, double sampleRateHz) noexcept;
    static float Run(const Biquad& f, State& s, float x) noexcept;

    std::atomic<double> bassDB_{0};
    std::atomic<double> trebleDB_{0};
    double sampleRateHz_ = 44100;
    double appliedBassDB_ = 0;
    double appliedTrebleDB_ = 0;
    Biquad bass_;
    Biquad treble_;
    std::array<State, kMaxChannels> bassState_{};
    std::array<State, kMaxChannels> trebleState_{};
};

} // namespace platform::media
