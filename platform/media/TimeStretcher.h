#pragma once
// "Scale this stream by tempo and pitch": one small interface, one class per method behind it
// (CubicStretcher: plain resampling, where the pitch moves with the tempo; RubberBandTimeStretcher:
// tempo and pitch apart), so that a player can switch between them and a test can swap in a fake.
//
// Construction and destruction on any thread but the audio thread; everything else on one
// thread at a time, the audio thread while a render pass can reach the stretcher (a preroll
// primes one that none can): no lock, no allocation, no system call, no exception.
#include "media/SourceReader.h"

#include <cstdint>

namespace platform::media {

class TimeStretcher {
public:
    static constexpr int32_t kMaxFrames = 1024; // output frames per process call at most

    virtual ~TimeStretcher() = default;

    // Whether it changes the rate itself (a plain resample): it then reads the timeline's
    // frames, the file's rate converted with the tempo in one step (SourceReader::deviceStep),
    // where an engine that does not reads them converted to the device's rate.
    virtual bool changesRate() const noexcept { return false; }
    // Frames before the position its reset reads (the history its interpolation needs).
    virtual int32_t historyFrames() const noexcept { return 0; }

    // Forgets everything held: the next output frame is the source at its head plus `phase`
    // frames (historyFrames() <= phase < historyFrames() + 1).
    virtual void reset(SourceReader& source, double phase) noexcept = 0;

    // Writes `frames` frames (0 to kMaxFrames; 0 prepares the stretcher for the tempo and
    // pitch, as a preroll does) into out[0 .. source.channels() - 1]:
    // the source played at `tempo` device-rate frames per output frame (0 < tempo <= 64) with
    // its frequencies scaled by `pitch` (a stretcher that cannot part them ignores it and
    // scales them by the tempo). Returns the frames made, from the first: all of them, but
    // for a stretcher whose helper thread is late (RubberBandTimeStretcher). It then owes the
    // rest: it skips as many frames of its sound later, so that its sound stays at the
    // position, and the caller plays something else in their place.
    virtual int32_t process(SourceReader& source, double tempo, double pitch, float* const* out,
                            int32_t frames) noexcept = 0;

    // Whether a change from one tempo to another at `pitch` jumps the sound as it plays on.
    virtual bool breaksBetween(double /*fromTempo*/, double /*toTempo*/, double /*pitch*/) const noexcept {
        return false;
    }
};

} // namespace platform::media
