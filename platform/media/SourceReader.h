#pragma once
// Reads a movie's timeline as one stream in the direction of play: forwards it is the
// timeline itself, backwards it is the timeline reversed; with looping it repeats without
// end. The stretchers pull from it sequentially and never need to know which way it runs.
//
// Stream frame j is timeline frame j going forwards and timeline frame -j going backwards
// (wrapped into the timeline when looping); outside the timeline it is silence.
//
// A reader may also give the stream at the device's rate rather than the timeline's
// (convertRate): every engine behind it (plain resample, Rubber Band, a stand-in, a fade) then
// works at the device's rate, and a change of engine finds the same sound at the same place.
// The conversion is a cubic (Catmull-Rom) interpolation with no latency: frame k read is the
// stream at the start position plus k times the step, exactly.
// No lock, no allocation: the audio thread's, or a preroll's that primes a stretcher no render
// pass can reach; one thread at a time. A copy carries the conversion's state with it.
#include "media/EditList.h"

#include <array>
#include <cstdint>

namespace platform::media {

class SourceReader {
public:
    static constexpr int32_t kMaxChannels = 8; // channels past this many are not played

    // Starts the stream at stream frame `head`.
    void start(const EditList* edits, int32_t channels, int64_t head, int direction, bool looping) noexcept;

    // Once started: each frame read from now on lies `step` stream frames (timeline frames, at
    // the timeline's rate) after the one before, the first `phase` frames past the head
    // (0 <= phase < 1). The step is the timeline's rate over the device's; 1 with phase 0 reads
    // the stream as it is.
    void convertRate(double step, double phase) noexcept;

    int32_t channels() const { return channels_; }
    // The next stream frame the timeline gives (past the frames the conversion holds).
    int64_t head() const { return head_; }

    // The next `count` frames into planes out[0 .. channels() - 1]: stream frames, or frames
    // at the converted rate.
    void read(float* const* out, int32_t count) noexcept;

private:
    static constexpr int32_t kHistory = 4;       // stream frames y(-1) .. y(2) around the position
    static constexpr int32_t kPieceFrames = 256; // stream frames pulled at once for a conversion

    // The next `count` stream frames; the head moves on by count.
    void readStream(float* const* out, int32_t count) noexcept;
    void readConverted(float* const* out, int32_t count) noexcept;
    // Timeline frames [first, first + count) into out at `offset`, wrapped when looping.
    void readTimeline(int64_t first, int32_t count, float* const* out, int32_t offset) const noexcept;

    const EditList* edits_ = nullptr;
    int32_t channels_ = 0;
    int64_t head_ = 0;
    int direction_ = 1;
    bool looping_ = false;
    double step_ = 1; // stream frames per frame read
    bool converts_ = false;
    double phase_ = 0; // the next frame's place past y(0), 0 <= phase < 1
    std::array<std::array<float, kHistory>, kMaxChannels> history_{}; // y(-1) .. y(2) per channel
};

} // namespace platform::media
