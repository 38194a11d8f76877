#pragma once
// Reads a movie's timeline as one stream in the direction of play: forwards it is the
// timeline itself, backwards it is the timeline reversed; with looping it repeats without
// end. The stretchers pull from it sequentially and never need to know which way it runs.
//
// Stream frame j is timeline frame j going forwards and timeline frame -j going backwards
// (wrapped into the timeline when looping); outside the timeline it is silence.
//
// A reader may also give the stream at the device's rate rather than the timeline's
// (convertRate): an engine that keeps the pitch (Rubber Band, and its fades) then works at the
// device's rate. The conversion is band-limited (BandLimitedResampler) with its delay accounted:
// frame k read is the stream at the start position plus k times the step, exactly. An engine
// that changes the rate itself (a plain resample) reads the timeline's frames and is told how
// many of them make one device frame (deviceStep), so that a file's rate and a deck's tempo
// are converted in one step.
// No lock, no allocation: the audio thread's, or a preroll's that primes a stretcher no render
// pass can reach; one thread at a time. A converting reader runs its conversion through the
// converter its owner lends it (useConverter). A copy carries the position with it, not the
// converter: assigned to a reader with a converter of its own, it starts that one at the same
// place (from the stream's history) on its next read, and goes on exactly as the original would.
#include "media/BandLimitedResampler.h"
#include "media/EditList.h"

#include <array>
#include <cstdint>

namespace platform::media {

class SourceReader {
public:
    static constexpr int32_t kMaxChannels = 8; // channels past this many are not played
    static_assert(kMaxChannels == BandLimitedResampler::kMaxSourceChannels);

    SourceReader() = default;
    // The position and conversion, not the converter (see above).
    SourceReader(const SourceReader& other) noexcept;
    SourceReader& operator=(const SourceReader& other) noexcept;

    // The converter convertRate runs through (null: none); its owner keeps it alive.
    void useConverter(BandLimitedResampler* converter) noexcept { converter_ = converter; }

    // Starts the stream at stream frame `head`.
    void start(const EditList* edits, int32_t channels, int64_t head, int direction, bool looping) noexcept;

    // Once started: each frame read from now on lies `step` stream frames (timeline frames, at
    // the timeline's rate) after the one before, the first `phase` frames past the head
    // (0 <= phase < 1). The step is the timeline's rate over the device's (at most
    // BandLimitedResampler::kMaxStep); 1 with phase 0 reads the stream as it is.
    void convertRate(double step, double phase) noexcept;
    // Once started, without conversion: `step` of the frames read make one device frame.
    void setDeviceStep(double step) noexcept { deviceStep_ = step; }
    // Frames read per device frame: 1 when converting.
    double deviceStep() const { return converts_ ? 1.0 : deviceStep_; }

    int32_t channels() const { return channels_; }
    // The next stream frame the timeline gives (past the frames the conversion holds).
    int64_t head() const { return head_; }

    // The next `count` frames into planes out[0 .. channels() - 1]: stream frames, or frames
    // at the converted rate.
    void read(float* const* out, int32_t count) noexcept;

private:
    // The next `count` stream frames; the head moves on by count.
    void readStream(float* const* out, int32_t count) noexcept;
    static void pullStream(void* reader, float* const* out, int32_t count) noexcept;
    // Starts the converter where the next converted frame lies.
    void startConverter() noexcept;
    // Timeline frames [first, first + count) into out at `offset`, wrapped when looping.
    void readTimeline(int64_t first, int32_t count, float* const* out, int32_t offset) const noexcept;

    const EditList* edits_ = nullptr;
    int32_t channels_ = 0;
    int64_t head_ = 0;
    int direction_ = 1;
    bool looping_ = false;
    double deviceStep_ = 1; // without conversion: frames read per device frame
    bool converts_ = false;
    double step_ = 1;          // converting: stream frames per frame read
    double convertedFrom_ = 0; // converting: the stream position of the first frame read
    int64_t converted_ = 0;    // converting: frames read since
    bool converterStarted_ = false;
    BandLimitedResampler* converter_ = nullptr;
};

} // namespace platform::media
