#pragma once
// Band-limited rate change of a stream pulled from a source: libsamplerate's best sinc
// converter, flat to 97 % of the lower Nyquist frequency, with images and aliases 97 dB down.
// Its delay is accounted exactly: the k-th frame made after a start is the stream at the start
// position plus k times the step, and a step set between calls holds for a whole call, so a
// caller that moves its position by the step it gives always knows where the sound is.
//
// Made and destroyed on any thread but the audio thread (the converter's buffer, about 0.9 MB,
// is allocated here); start and process then run on one thread at a time with the audio
// thread's rules: no lock, no allocation, no system call, no exception.
#include <array>
#include <cstdint>

struct SRC_STATE_tag;

namespace platform::media {

class BandLimitedResampler {
public:
    // Channels it converts: every sound the media layer delivers is folded to two. A source of
    // one has it converted alone; channels past two are left silent.
    static constexpr int32_t kChannels = 2;
    // Planes a source pulls into: as many as a reader gives.
    static constexpr int32_t kMaxSourceChannels = 8;
    // The largest step it takes (stream frames per frame made): its filter widens with the
    // step, and so does its cost. A 192 kHz file on a 44.1 kHz device takes 4.35 at normal speed.
    static constexpr double kMaxStep = 16.0;
    // Stream frames before the position that a start at `step` needs: the filter's half length
    // (143 frames) widened by the step, and by a quarter more, so that a step growing soon
    // after the start still finds history.
    static constexpr double kHalfLengthFrames = 143.0; // at a step of 1 or less
    static constexpr int32_t historyFrames(double step) {
        return int32_t(kHalfLengthFrames * 1.25 * (step > 1 ? step : 1.0)) + 2;
    }
    static constexpr int32_t kMaxHistoryFrames = int32_t(kHalfLengthFrames * 1.25 * kMaxStep) + 2;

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
    static constexpr int32_t kPullFrames = 64; // stream frames pulled from the source at once
    static constexpr int32_t kOutFrames = 256; // frames made per call into the converter

    static long supply(void* self, float** data);
    void setStep(double step) noexcept;

    SRC_STATE_tag* state_ = nullptr;
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    int32_t channels_ = 0;
    double step_ = 0;
    std::array<float, kMaxSourceChannels * kPullFrames> pulledPlanes_{};
    std::array<float, kChannels * kPullFrames> pulled_{}; // interleaved, as the converter reads
    std::array<float, kChannels * kOutFrames> made_{};    // interleaved, as the converter writes
};

} // namespace platform::media
