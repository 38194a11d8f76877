// The graphic EQ's cascade rendered with AVX2 or AVX-512: every section of two channels at once.
// A cascade is a chain: each section needs the output of the one before it for the same frame.
// Here section k works on frame t - k while section k + 1 works on frame t - k - 1, so each
// takes the input its neighbour made one step earlier and all of them advance in one step, a
// wavefront through the chain. Each section keeps the baseline loop's transposed direct form
// and its two state words, so the filter and its memory are the same as the baseline's (knob
// moves included); only the rounding differs, by the fused multiply-adds.
// Audio thread: no lock, no allocation, no system call.
#include "platform/audio/GraphicEQ.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

namespace platform {

namespace {

constexpr int kBands = GraphicEQ::kBandCount;
// Steps from a frame entering the first section to its leaving the last.
constexpr uint32_t kLag = kBands - 1;

// Vectors of W doubles: each holds kPerChannel sections of channel A in its low half and the
// same sections of channel B in its high half, kCount vectors in all. Section k sits in vector
// k % kCount, so vector j + 1 takes its input from vector j, and the first vector from the
// last one's lanes moved up by one (and the new frame in each channel's first lane).
template <int W>
struct Layout {
    typedef double Value __attribute__((vector_size(8 * W)));
    typedef int64_t Bits __attribute__((vector_size(8 * W)));
    static constexpr int kPerChannel = W / 2;
    static constexpr int kCount = (kBands + kPerChannel - 1) / kPerChannel;
    static constexpr int Section(int vector, int lane) { return vector + kCount * (lane % kPerChannel); }
};

// The sections of two channels, one per lane; lanes past the last section have zero
// coefficients and stay silent.
template <int W>
class Wavefront {
public:
    using L = Layout<W>;
    using Value = typename L::Value;
    using Bits = typename L::Bits;
    static constexpr int kCount = L::kCount, kHalf = L::kPerChannel;

    // Lanes are filled and emptied through arrays: building vectors lane by lane is slow.
    template <typename Filters, typename State>
    [[gnu::always_inline]] Wavefront(const Filters& filters, const State& stateA, const State& stateB) {
        alignas(64) double b0[kCount][W], c1[kCount][W], c2[kCount][W], a1[kCount][W], a2[kCount][W];
        alignas(64) double s1[kCount][W], s2[kCount][W];
        alignas(64) int64_t section[kCount][W];
        for (int j = 0; j < kCount; ++j)
            for (int lane = 0; lane < W; ++lane) {
                const int k = L::Section(j, lane);
                const bool real = k < kBands;
                const auto& f = filters[size_t(real ? k : 0)];
                const State& state = lane < kHalf ? stateA : stateB;
                b0[j][lane] = real ? f.b0 : 0.0;
                c1[j][lane] = real ? f.b1 - f.a1 * f.b0 : 0.0;
                c2[j][lane] = real ? f.b2 - f.a2 * f.b0 : 0.0;
                a1[j][lane] = real ? f.a1 : 0.0;
                a2[j][lane] = real ? f.a2 : 0.0;
                s1[j][lane] = real ? state[size_t(2 * k)] : 0.0;
                s2[j][lane] = real ? state[size_t(2 * k + 1)] : 0.0;
                section[j][lane] = k;
            }
        std::memcpy(b0_, b0, sizeof b0_);
        std::memcpy(c1_, c1, sizeof c1_);
        std::memcpy(c2_, c2, sizeof c2_);
        std::memcpy(a1_, a1, sizeof a1_);
        std::memcpy(a2_, a2, sizeof a2_);
        std::memcpy(s1_, s1, sizeof s1_);
        std::memcpy(s2_, s2, sizeof s2_);
        std::memcpy(section_, section, sizeof section_);
        for (Value& held : held_)
            held = Value{};
    }

    template <typename State>
    [[gnu::always_inline]] void Store(State& stateA, State& stateB) const {
        alignas(64) double s1[kCount][W], s2[kCount][W];
        std::memcpy(s1, s1_, sizeof s1);
        std::memcpy(s2, s2_, sizeof s2);
        for (int j = 0; j < kCount; ++j)
            for (int lane = 0; lane < W; ++lane) {
                const int k = L::Section(j, lane);
                if (k >= kBands)
                    continue;
                State& state = lane < kHalf ? stateA : stateB;
                state[size_t(2 * k)] = s1[j][lane];
                state[size_t(2 * k + 1)] = s2[j][lane];
            }
    }

    // Step t: the first section takes frame t of each channel (any value once t is past the
    // last frame), and the last section's output for frame t - kLag is at Output(channel).
    // While the wavefront fills or drains, only sections with a frame to work on move.
    template <bool kEdge>
    [[gnu::always_inline]] void Step(double channelA, double channelB, uint32_t t, uint32_t frames) {
        Value input{};
        input[0] = channelA;
        input[1] = channelB;
        Value entry;
        if constexpr (W == 4)
            entry = __builtin_shufflevector(held_[kCount - 1], input, 4, 0, 5, 2);
        else
            entry = __builtin_shufflevector(held_[kCount - 1], input, 8, 0, 1, 2, 9, 4, 5, 6);
#pragma GCC unroll 8
        for (int j = kCount - 1; j >= 0; --j) {
            const Value x = j == 0 ? entry : held_[j - 1];
            const Value y = b0_[j] * x + s1_[j];
            // y = b0 x + s1, s1' = b1 x - a1 y + s2, s2' = b2 x - a2 y, with y put in: the new
            // words then depend on the old s1 through one multiply-add only.
            const Value s1 = s2_[j] + c1_[j] * x - a1_[j] * s1_[j];
            const Value s2 = c2_[j] * x - a2_[j] * s1_[j];
            if constexpr (kEdge) {
                // 0 <= frame < frames, from sign bits: vector compares of doubles come out
                // lane by lane from GCC for AVX-512.
                const Bits frame = int64_t(t) - section_[j];
                const Bits moves = ~(frame >> 63) & ((frame - int64_t(frames)) >> 63);
                s1_[j] = Value((Bits(s1) & moves) | (Bits(s1_[j]) & ~moves));
                s2_[j] = Value((Bits(s2) & moves) | (Bits(s2_[j]) & ~moves));
            } else {
                s1_[j] = s1;
                s2_[j] = s2;
            }
            held_[j] = y;
        }
    }

    [[gnu::always_inline]] float Output(int channel) const {
        return float(held_[(kBands - 1) % kCount][channel * kHalf + (kBands - 1) / kCount]);
    }

private:
    // Per section c1 = b1 - a1 b0 and c2 = b2 - a2 b0.
    Value b0_[kCount], c1_[kCount], c2_[kCount], a1_[kCount], a2_[kCount];
    Value s1_[kCount], s2_[kCount];
    Value held_[kCount];   // each section's output of the last step, the next section's input
    Bits section_[kCount]; // each lane's section number
};

template <int W, typename Filters, typename State>
[[gnu::always_inline]] inline void RenderPair(const Filters& filters, State& stateA, State& stateB,
                                              const float* srcA, const float* srcB, float* dstA, float* dstB,
                                              uint32_t frames, uint32_t stride) {
    Wavefront<W> wave(filters, stateA, stateB);
    auto step = [&]<bool kEdge>(uint32_t t) __attribute__((always_inline)) {
        const size_t at = size_t(t) * stride;
        if (t < frames)
            wave.template Step<kEdge>(double(srcA[at]), double(srcB[at]), t, frames);
        else
            wave.template Step<kEdge>(0.0, 0.0, t, frames);
        if (t >= kLag) {
            dstA[at - kLag * stride] = wave.Output(0);
            dstB[at - kLag * stride] = wave.Output(1);
        }
    };
    // Filling, full (when the buffer is longer than the chain), draining.
    uint32_t t = 0;
    for (; t < kLag; ++t)
        step.template operator()<true>(t);
    for (; t < frames; ++t)
        step.template operator()<false>(t);
    for (; t < frames + kLag; ++t)
        step.template operator()<true>(t);
    wave.Store(stateA, stateB);
}

template <typename Filters, typename State>
__attribute__((target("avx2,fma"))) void PairAvx2(const Filters& filters, State& stateA, State& stateB,
                                                  const float* srcA, const float* srcB, float* dstA,
                                                  float* dstB, uint32_t frames, uint32_t stride) {
    RenderPair<4>(filters, stateA, stateB, srcA, srcB, dstA, dstB, frames, stride);
}

template <typename Filters, typename State>
__attribute__((target("avx512f,avx2,fma"))) void
PairAvx512(const Filters& filters, State& stateA, State& stateB, const float* srcA, const float* srcB,
           float* dstA, float* dstB, uint32_t frames, uint32_t stride) {
    RenderPair<8>(filters, stateA, stateB, srcA, srcB, dstA, dstB, frames, stride);
}

} // namespace

void GraphicEQ::ProcessPairWide(Instructions instructions, const Cascade& filters, ChannelState& stateA,
                                ChannelState& stateB, const float* srcA, const float* srcB, float* dstA,
                                float* dstB, uint32_t frames, uint32_t stride) {
    if (instructions == Instructions::Avx512)
        PairAvx512(filters, stateA, stateB, srcA, srcB, dstA, dstB, frames, stride);
    else
        PairAvx2(filters, stateA, stateB, srcA, srcB, dstA, dstB, frames, stride);
}

} // namespace platform

#endif
