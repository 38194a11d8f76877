// The graphic EQ's audio-thread side: filter design from the sliders and the render loop.
// Real-time safe: no lock, no allocation, no system call; everything works on fixed arrays.
#include "platform/audio/GraphicEQ.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr int kBands = GraphicEQ::kBandCount;
// Below this gain a cut keeps the poles it has here and only deepens its centre, so a deep
// cut (a kill) stays within its octave instead of dulling the whole spectrum.
constexpr double kCutFloorDB = -24.0;
constexpr double kLn10 = 2.302585092994045684;
// 10^(kCutFloorDB / 40): the peaking design's amplitude at the cut floor.
const double kCutFloorAmplitude = std::pow(10.0, kCutFloorDB / 40.0);
// Refinement passes against the true response after the linear interaction solve; two bring
// the band centres within a few hundredths of a dB across the sliders' range. The steps of a
// glide, designed every kRampStepFrames, take one: a design costs about half as much, and the
// glide's last step lands on the fully refined design. (With none the glide overshoots: a
// kill's largest step grew to 1.37 times the steady signal's.)
constexpr int kRefinePasses = 2;
constexpr int kGlideRefinePasses = 1;
// Filter gains stay inside this range whatever the solve asks, so coefficients stay finite.
constexpr double kMinFilterDB = -120.0;
constexpr double kMaxFilterDB = 40.0;
// The slider's bottom (kMinGainDB) as an amplitude: a glide's end at a kill.
const double kMinSliderAmplitude = std::pow(10.0, double(GraphicEQ::kMinGainDB) / 20.0);
// Filter memory below this is cleared at the end of a buffer (about -600 dB).
constexpr double kStateFloor = 1e-30;

// Flushes denormal results and inputs to zero for the render on x86, where they are slow.
class DenormalsOff {
public:
#if defined(__SSE__)
    DenormalsOff() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040u);
    } // FTZ | DAZ
    ~DenormalsOff() {
        _mm_setcsr(saved_);
    }

private:
    unsigned saved_;
#endif
};

// Clears filter memory too small to matter, so that decaying state never turns denormal.
// `State`: GraphicEQ's filter memory of one channel.
template <typename State>
void FlushTiny(State& state) {
    for (double& word : state)
        if (std::abs(word) < kStateFloor)
            word = 0.0;
}

// Multiplies `numerator` and `denominator` by those of a peaking section's power gain at the
// angular frequency whose cosine is `cosW` (its centre's cosine `centreCos`, its bandwidth
// terms `up` and `down`). On the unit circle both polynomials of the section reduce to
// 2 (cos w - cos w0) + 2j * term * sin w; evaluated from the design terms, the gain stays exact
// and positive even at a deep notch.
inline void MultiplyResponse(double centreCos, double up, double down, double cosW, double& numerator,
                             double& denominator) {
    const double offset = (cosW - centreCos) * (cosW - centreCos);
    const double sinSquared = 1.0 - cosW * cosW;
    numerator *= offset + up * up * sinSquared;
    denominator *= offset + down * down * sinSquared;
}

#if defined(__SSE2__)
// Two channels at once, one in each lane of the vector registers: the operations and their
// order are the single-channel loop's, so the samples come out the same, in about half the time.
template <typename Filters, typename State>
void ProcessPair(const Filters& filters, State& stateA, State& stateB, const float* srcA, const float* srcB,
                 float* dstA, float* dstB, uint32_t frames, uint32_t stride) {
    // Each coefficient in both lanes, made once per buffer rather than once per sample.
    struct Coefficients {
        __m128d b0, b1, b2, a1, a2;
    };
    Coefficients c[kBands];
    for (size_t k = 0; k < size_t(kBands); ++k)
        c[k] = {_mm_set1_pd(filters[k].b0), _mm_set1_pd(filters[k].b1), _mm_set1_pd(filters[k].b2),
                _mm_set1_pd(filters[k].a1), _mm_set1_pd(filters[k].a2)};
    __m128d s[2 * kBands];
    for (size_t w = 0; w < 2 * size_t(kBands); ++w)
        s[w] = _mm_set_pd(stateB[w], stateA[w]);
    for (uint32_t i = 0; i < frames; ++i) {
        const size_t at = size_t(i) * stride;
        __m128d x = _mm_set_pd(double(srcB[at]), double(srcA[at]));
        for (size_t k = 0; k < size_t(kBands); ++k) {
            const __m128d y = _mm_add_pd(_mm_mul_pd(c[k].b0, x), s[2 * k]);
            s[2 * k] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(c[k].b1, x), _mm_mul_pd(c[k].a1, y)), s[2 * k + 1]);
            s[2 * k + 1] = _mm_sub_pd(_mm_mul_pd(c[k].b2, x), _mm_mul_pd(c[k].a2, y));
            x = y;
        }
        dstA[at] = float(_mm_cvtsd_f64(x));
        dstB[at] = float(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
    }
    for (size_t w = 0; w < 2 * size_t(kBands); ++w) {
        stateA[w] = _mm_cvtsd_f64(s[w]);
        stateB[w] = _mm_cvtsd_f64(_mm_unpackhi_pd(s[w], s[w]));
    }
}
#endif

} // namespace

GraphicEQ::Peak GraphicEQ::DesignPeak(const BandGeometry& band, double gainDB) {
    const double amplitude = std::exp(gainDB * kLn10 / 40.0); // 10^(gainDB / 40), as exp is quicker
    if (gainDB >= kCutFloorDB)
        return {band.alpha * amplitude, band.alpha / amplitude};
    return {band.alpha * amplitude * amplitude / kCutFloorAmplitude, band.alpha / kCutFloorAmplitude};
}

GraphicEQ::Biquad GraphicEQ::ToBiquad(const BandGeometry& band, Peak peak) {
    const double a0 = 1.0 + peak.denominator;
    Biquad f;
    f.b0 = (1.0 + peak.numerator) / a0;
    f.b1 = -2.0 * band.cosW / a0;
    f.b2 = (1.0 - peak.numerator) / a0;
    f.a1 = f.b1;
    f.a2 = (1.0 - peak.denominator) / a0;
    return f;
}

double GraphicEQ::ResponseDB(const BandGeometry& band, Peak peak, double cosW) {
    double numerator = 1.0, denominator = 1.0;
    MultiplyResponse(band.cosW, peak.numerator, peak.denominator, cosW, numerator, denominator);
    return 10.0 * std::log10(numerator / denominator);
}

std::array<double, kBands> GraphicEQ::DesignGains(const std::array<double, kBands>& slider,
                                                  int passes) const {
    std::array<double, kBands> gain{};

    // Linear solve on the part of each slider where the bands interact; depth beyond the cut
    // floor only deepens the band's own centre and is added as it stands.
    for (int i = 0; i < kBands; ++i) {
        const double within = std::max(slider[size_t(i)], kCutFloorDB);
        gain[size_t(i)] = slider[size_t(i)] - within;
        for (int j = 0; j < kBands; ++j)
            gain[size_t(i)] += interaction_[size_t(i)][size_t(j)] * std::max(slider[size_t(j)], kCutFloorDB);
    }
    std::array<Peak, kBands> peaks{};
    auto design = [&] {
        for (int k = 0; k < kBands; ++k)
            peaks[size_t(k)] =
                DesignPeak(bands_[size_t(k)], std::clamp(gain[size_t(k)], kMinFilterDB, kMaxFilterDB));
    };
    for (int pass = 0; pass < passes; ++pass) {
        design();
        std::array<double, kBands> error{};
        for (int m = 0; m < kBands; ++m) {
            // The cascade's response in dB is the sum of its sections': one logarithm of the
            // product of their power gains (each term of either product is at most about 16,
            // and none comes near a double's smallest, within the filter gains' range), where
            // a logarithm of each cost most of a design.
            double numerator = 1.0, denominator = 1.0;
            for (int k = 0; k < kBands; ++k)
                MultiplyResponse(bands_[size_t(k)].cosW, peaks[size_t(k)].numerator,
                                 peaks[size_t(k)].denominator, bands_[size_t(m)].cosW, numerator,
                                 denominator);
            error[size_t(m)] = slider[size_t(m)] - 10.0 / kLn10 * std::log(numerator / denominator);
        }
        for (int i = 0; i < kBands; ++i)
            for (int j = 0; j < kBands; ++j)
                gain[size_t(i)] += interaction_[size_t(i)][size_t(j)] * error[size_t(j)];
    }
    for (double& g : gain)
        g = std::clamp(g, kMinFilterDB, kMaxFilterDB);
    return gain;
}

void GraphicEQ::SetFilters(int passes) {
    std::array<double, kBands> sliderDB{};
    for (int k = 0; k < kBands; ++k)
        sliderDB[size_t(k)] = 20.0 / kLn10 * std::log(std::max(sliderNow_[size_t(k)], kMinSliderAmplitude));
    const std::array<double, kBands> gainsDB = DesignGains(sliderDB, passes);
    for (int k = 0; k < kBands; ++k)
        filters_[size_t(k)] = ToBiquad(bands_[size_t(k)], DesignPeak(bands_[size_t(k)], gainsDB[size_t(k)]));
}

void GraphicEQ::BeginRamp() {
    for (int k = 0; k < kBands; ++k)
        sliderTo_[size_t(k)] = std::pow(10.0, sliderDB_[size_t(k)].load(std::memory_order_relaxed) / 20.0);
    if (!designed_) {
        designed_ = true;
        sliderNow_ = sliderTo_;
        rampDone_ = rampFrames_;
        SetFilters(kRefinePasses);
        return;
    }
    sliderFrom_ = sliderNow_; // a move during a glide glides on from where it is
    rampDone_ = 0;
}

void GraphicEQ::StepRamp(uint32_t frames) {
    rampDone_ = std::min(rampDone_ + frames, rampFrames_);
    // Each slider moves in amplitude along a smoothstep: the sound's level changes without a
    // kink, and slowly where it is loud (a kill starts gently, ends quickly). The filters are
    // designed from the sliders as they stand at each step, so that the bands' interaction is
    // solved all along: sections whose own gains move apart (a band's neighbours make up for
    // its boost, then for its kill) never add up to more than either end of the move.
    const double x = double(rampDone_) / double(rampFrames_);
    const double share = x * x * (3.0 - 2.0 * x);
    for (int k = 0; k < kBands; ++k)
        sliderNow_[size_t(k)] =
            sliderFrom_[size_t(k)] + share * (sliderTo_[size_t(k)] - sliderFrom_[size_t(k)]);
    SetFilters(rampDone_ == rampFrames_ ? kRefinePasses : kGlideRefinePasses);
}

void GraphicEQ::Reset() {
    for (auto& channel : state_)
        channel.fill(0.0);
    designed_ = false; // no glide into a fresh start
    designedGeneration_ = 0;
}

void GraphicEQ::Process(const float* const* in, float* const* out, uint32_t frames, uint32_t stride) {
    if (!ok_) {
        for (int c = 0; c < channels_; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                out[c][size_t(i) * stride] = in[c][size_t(i) * stride];
        return;
    }
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    if (generation != designedGeneration_) {
        BeginRamp();
        designedGeneration_ = generation;
    }
    [[maybe_unused]] DenormalsOff denormalsOff;
    const float* inAt[kMaxChannels];
    float* outAt[kMaxChannels];
    for (uint32_t done = 0; done < frames;) {
        uint32_t count = frames - done;
        if (rampDone_ < rampFrames_) {
            count = std::min(count, kRampStepFrames);
            StepRamp(count);
        }
        for (int c = 0; c < channels_; ++c) {
            inAt[c] = in[c] + size_t(done) * stride;
            outAt[c] = out[c] + size_t(done) * stride;
        }
        Filter(inAt, outAt, count, stride);
        done += count;
    }
}

void GraphicEQ::Filter(const float* const* in, float* const* out, uint32_t frames, uint32_t stride) {
#if defined(__x86_64__)
    if (instructions_ != Instructions::Baseline) {
        for (int c = 0; c < channels_; c += 2) {
            // A lone last channel goes through as both channels of a pair; its copy is dropped.
            const int d = std::min(c + 1, channels_ - 1);
            ChannelState copy = state_[size_t(c)];
            ProcessPairWide(instructions_, filters_, state_[size_t(c)], d == c ? copy : state_[size_t(d)],
                            in[c], in[d], out[c], out[d], frames, stride);
            FlushTiny(state_[size_t(c)]);
            FlushTiny(state_[size_t(d)]);
        }
        return;
    }
#endif
    int c = 0;
#if defined(__SSE2__)
    for (; c + 1 < channels_; c += 2) {
        ProcessPair(filters_, state_[size_t(c)], state_[size_t(c + 1)], in[c], in[c + 1], out[c], out[c + 1],
                    frames, stride);
        FlushTiny(state_[size_t(c)]);
        FlushTiny(state_[size_t(c + 1)]);
    }
#endif
    for (; c < channels_; ++c) {
        auto& s = state_[size_t(c)];
        const float* src = in[c];
        float* dst = out[c];
        for (uint32_t i = 0; i < frames; ++i) {
            double x = src[size_t(i) * stride];
            for (int k = 0; k < kBands; ++k) {
                const Biquad& f = filters_[size_t(k)];
                double& s1 = s[size_t(2 * k)];
                double& s2 = s[size_t(2 * k + 1)];
                const double y = f.b0 * x + s1;
                s1 = f.b1 * x - f.a1 * y + s2;
                s2 = f.b2 * x - f.a2 * y;
                x = y;
            }
            dst[size_t(i) * stride] = float(x);
        }
        FlushTiny(s);
    }
}

} // namespace platform
