#pragma once
// Band-limited rate change of a stream pulled from a source: libsoxr's variable-rate converter,
// flat within 0.01 dB to 99 % of the lower Nyquist frequency, with images and aliases 120 dB
// down, and a cost that grows little with the step (it halves the stream's rate in stages before
// it interpolates).
//
// Its delay is accounted: the k-th frame made after a start is the stream at the start position
// plus k times the step (to a hundred-thousandth of a frame at low frequencies; the converter's
// last stage is a recursive half-band filter, so high frequencies lag up to 1.5 frames more), and
// a step set between calls holds for a whole call, so a caller that moves its position by the
// step it gives always knows where the sound is.
//
// A start does not reset the converter (the library's reset frees and allocates) but walks it,
// throwing its frames away, from where it stands through the new stream's history to the new
// position. It knows where it stands because it adds up the steps it is given, rounded as the
// converter rounds them.
//
// Made and destroyed on any thread but the audio thread: a new converter is run on silence until
// its buffers have grown to what a pass can need (about 15 ms of processor time), and one whose
// object is destroyed is kept for the next object made. Start and process run on one thread at
// a time with the audio thread's rules: no lock, no allocation, no system call, no exception.
#include <array>
#include <cstddef>
#include <cstdint>

struct soxr;

namespace platform::media {

class BandLimitedResampler {
public:
    // Channels it converts: every sound the media layer delivers is folded to two. A source of
    // one has it converted alone; channels past two are left silent.
    static constexpr int32_t kChannels = 2;
    // Planes a source pulls into: as many as a reader gives.
    static constexpr int32_t kMaxSourceChannels = 8;
    // The largest step it takes (stream frames per frame made). A 192 kHz file on a 44.1 kHz
    // device takes 4.35 at normal speed.
    static constexpr double kMaxStep = 16.0;
    // Stream frames before the position that a start at `step` needs: the filters' reach before
    // the frame they make, with the time the half-band filter's ringing takes to die away from
    // where the new stream joins the old one (below -90 dB in 384 frames at a step of 1 or less,
    // growing with the step), and the frames its settling walk takes at the step, and a quarter
    // more, so that a step growing soon after the start still finds history.
    static constexpr double kReachFrames = 384.0;
    static constexpr int32_t kSettleFrames = 48; // frames made at the step before the position
    static constexpr int32_t historyFrames(double step) {
        return int32_t((kReachFrames + kSettleFrames) * 1.25 * (step > 1 ? step : 1.0)) + 2;
    }
    static constexpr int32_t kMaxHistoryFrames =
        int32_t((kReachFrames + kSettleFrames) * 1.25 * kMaxStep) + 2;

    // Gives the source's next `count` frames into planes out[0 .. channels - 1].
    using Pull = void (*)(void* source, float* const* out, int32_t count) noexcept;

    BandLimitedResampler();
    ~BandLimitedResampler();
    BandLimitedResampler(const BandLimitedResampler&) = delete;
    BandLimitedResampler& operator=(const BandLimitedResampler&) = delete;

    // Starts afresh on `source` (of `channels` channels): the next frame made is the source at
    // `position` frames past its next frame (at least historyFrames(step): the frames before the
    // position fill the filter's history), and each one after it lies `step` further on.
    void start(Pull pull, void* source, int32_t channels, double position, double step) noexcept;
    // The next `frames` frames into out[0 .. channels - 1], each `step` (0 < step <= kMaxStep)
    // past the one before.
    void process(double step, float* const* out, int32_t frames) noexcept;

private:
    static constexpr int32_t kPullFrames = 64;  // stream frames the converter asks for at once
    static constexpr int32_t kMakeFrames = 256; // frames asked of the converter at once

    static size_t supply(void* self, const void** data, size_t frames);
    void setStep(double step) noexcept;
    // Makes `frames` frames at the step set, into out[0] and out[1] (null: thrown away).
    int32_t make(float* const* out, int32_t frames) noexcept;
    void prime();

    soxr* converter_ = nullptr;
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    int32_t channels_ = 0;
    double step_ = 0; // the step set, as the converter rounds it
    double at_ = 0;   // where its next frame's filters stand, in frames fed to it
    int64_t fed_ = 0; // frames fed to it since it was made
    std::array<float, kMaxSourceChannels * kPullFrames> pulled_{};
    std::array<const float*, kChannels> givenPlanes_{};
    std::array<float, kChannels * kMakeFrames> made_{}; // interleaved, as the converter makes them
};

} // namespace platform::media
