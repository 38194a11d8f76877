#pragma once
// A ten-band graphic equaliser: one peaking biquad per octave band, centred at 31.25 Hz,
// 62.5 Hz, ... 16 kHz. Each band's slider is a gain in dB; the filters' own gains are solved
// from all ten sliders together so that the response at every band centre is what its slider
// says, although neighbouring bands overlap (equal sliders give a plateau, not a pile-up).
//
// Threads: construct on the main thread; SetParameter may then be called from any thread at
// any time while one audio thread calls Process. Gains travel through atomics and a
// generation counter; the audio thread redesigns its filters (no lock, no allocation) at the
// start of the first buffer after a change, and glides to them over kRampSeconds (the sliders
// move in amplitude, and the filters are designed again from them every kRampStepFrames), so
// that no knob move, a kill or a full boost to a kill included, clicks or swells. The first
// design after construction or Reset applies at once.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

class GraphicEQ {
public:
    static constexpr int kBandCount = 10;
    static constexpr int kMaxChannels = 8;
    // How long a knob move takes to arrive, and how many frames share one step of it.
    static constexpr double kRampSeconds = 0.06;
    static constexpr uint32_t kRampStepFrames = 8;
    // Slider range in dB. Gains outside it are clamped, so no setting can produce inf or NaN.
    static constexpr float kMinGainDB = -96.0f;
    static constexpr float kMaxGainDB = 24.0f;
    // Parameter ids: 0-9 are the band gains in dB, low to high; kBandCountParameter selects
    // the unit's band layout, where 0 means ten bands, the only layout this unit has.
    static constexpr uint32_t kBandCountParameter = 10000;
    // Statuses of this unit.
    static constexpr int32_t kErrInvalidParameter = -10878;
    static constexpr int32_t kErrInvalidParameterValue = -10877;
    static constexpr int32_t kErrInvalidFormat = -10876;

    // Nominal band centres in Hz. A centre above 0.45 x the sample rate is moved down to it,
    // so that at 32 kHz the 16 kHz band still works as the top band instead of vanishing at
    // the Nyquist frequency.
    static constexpr std::array<double, kBandCount> kBandCentresHz = {
        31.25, 62.5, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0,
    };

    // For `channels` channels (1-8) at `sampleRateHz` (8 kHz-384 kHz); all gains 0 dB.
    // Ok() is false for a format outside these limits, and Process then copies its input.
    GraphicEQ(int channels, double sampleRateHz);

    bool Ok() const { return ok_; }
    int Channels() const { return channels_; }
    double SampleRateHz() const { return sampleRateHz_; }

    // Any thread. 0, or kErrInvalidParameter for an unknown id, or kErrInvalidParameterValue
    // for a NaN gain or a band layout other than 0 (the setting is then left unchanged).
    int32_t SetParameter(uint32_t id, float value);
    // The band's gain in dB as set (after clamping); 0 for the layout parameter and unknown ids.
    float Parameter(uint32_t id) const;

    // The unit's processing latency in seconds: none, its filters are minimum-phase IIR.
    static constexpr double LatencySeconds() { return 0.0; }
    // Seconds the output may still ring after the input has stopped (the lowest band's decay
    // to -60 dB at the strongest boost).
    double TailTimeSeconds() const { return tailSeconds_; }

    // Audio thread (or before rendering starts). Clears the filters' memory.
    void Reset();

    // Audio thread. Filters `frames` frames of every channel: channel c's first sample is at
    // in[c] (out[c]) and successive frames are `stride` samples apart (1 for separate channel
    // buffers, Channels() for interleaved ones). Output may alias input. Takes no lock and
    // allocates nothing.
    void Process(const float* const* in, float* const* out, uint32_t frames, uint32_t stride);

    // The instructions the render uses: the widest this processor has, unless limited here. All
    // give the same filter; the wide ones fuse multiply and add, so their samples may differ from
    // the baseline's in the last bits. For tests comparing them; call it before rendering.
    enum class Instructions { Baseline, Avx2, Avx512 };
    void LimitInstructions(Instructions widest);
    Instructions RenderInstructions() const { return instructions_; }

private:
    struct BandGeometry {
        double centreHz = 0;
        double cosW = 1;  // cos of the centre in radians per sample
        double alpha = 0; // bandwidth term of the peaking design
    };
    // A peaking section by the bandwidth terms of its numerator and its denominator; the
    // square of their ratio is its linear gain at the centre.
    struct Peak {
        double numerator = 0, denominator = 0;
    };
    // One second-order section in transposed direct form II; coefficients normalised by a0.
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    using Cascade = std::array<Biquad, kBandCount>;
    // Filter memory of one channel: the two words of each section, in band order.
    using ChannelState = std::array<double, 2 * kBandCount>;

    static Peak DesignPeak(const BandGeometry& band, double gainDB);
    static Biquad ToBiquad(const BandGeometry& band, Peak peak);
    // The section's gain in dB at the angular frequency whose cosine is `cosW`.
    static double ResponseDB(const BandGeometry& band, Peak peak, double cosW);
    // Each section's gain in dB at its centre for these sliders (dB), refined against the true
    // response `passes` times. The filters are designed again every kRampStepFrames while a
    // knob glides: a design takes few logarithms and powers.
    std::array<double, kBandCount> DesignGains(const std::array<double, kBandCount>& sliderDB,
                                               int passes) const;
    // filters_ designed from sliderNow_, `passes` as above.
    void SetFilters(int passes);
    // Starts the glide to the sliders' new setting (at once for the first design).
    void BeginRamp();
    // Moves the glide on by `frames` frames and sets filters_ for them.
    void StepRamp(uint32_t frames);
    // The cascade over `frames` frames with the filters as they stand.
    void Filter(const float* const* in, float* const* out, uint32_t frames, uint32_t stride);
    // Two channels through the cascade with AVX2 and FMA or with AVX-512 (GraphicEQVector.cpp);
    // callers check that the processor has them.
    static void ProcessPairWide(Instructions instructions, const Cascade& filters, ChannelState& stateA,
                                ChannelState& stateB, const float* srcA, const float* srcB, float* dstA,
                                float* dstB, uint32_t frames, uint32_t stride);

    bool ok_ = false;
    int channels_ = 0;
    double sampleRateHz_ = 0;
    double tailSeconds_ = 0;
    std::array<BandGeometry, kBandCount> bands_{};
    // Filter gains (dB) from slider gains (dB): the least-squares inverse of the bands'
    // interaction, computed once for the sample rate.
    std::array<std::array<double, kBandCount>, kBandCount> interaction_{};

    std::array<std::atomic<float>, kBandCount> sliderDB_{};
    std::atomic<uint32_t> generation_{1};
    Instructions instructions_ = Instructions::Baseline;

    // Audio thread only.
    uint32_t designedGeneration_ = 0;
    bool designed_ = false; // false until the first design, and again after Reset
    Cascade filters_{};
    // The sliders as amplitudes: where a glide started, where it goes, where it is.
    std::array<double, kBandCount> sliderFrom_{}, sliderTo_{}, sliderNow_{};
    uint32_t rampFrames_ = 1;         // the glide's length at this sample rate
    uint32_t rampDone_ = 1;           // frames of the glide gone: rampFrames_ when none runs
    std::vector<ChannelState> state_; // per channel
};

} // namespace platform
