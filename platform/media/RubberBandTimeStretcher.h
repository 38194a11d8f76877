#pragma once
// Tempo and pitch apart, with Rubber Band in real-time mode: what a movie that keeps its
// pitch plays through, and what a pitch shift in cents needs. The render-quality level picks
// the engine and options (RenderQualityOptions). Made and destroyed off the audio thread
// (it allocates); reset and process are real-time safe for the tempos and pitch scales of the
// range it was made for.
//
// Rubber Band does its work in chunks of a whole window (a forward and an inverse FFT per
// channel, the phase work and its resampler), about one every 256 frames: a pass where several
// decks' chunks fall together costs the audio thread several times an average one. So a
// stretcher that plays keeps its output in a look-ahead ring: each call leaves at least the next
// call's frames there (a device may ask for two passes back to back), and at the end of a call
// that leaves less than two calls' frames and a margin (kAheadMarginFrames, or a call's worth if
// more), it reads the input of its next chunk and lends itself to the StretchAhead worker,
// which processes that chunk before the next pass. A call that finds the chunk unclaimed lends
// it again while the ring still holds the margin beyond that call's frames, and works it inline
// only once it does not: the lend leaves the worker a runway of passes for its claim first. A
// call that finds the worker still on its chunk and the ring short makes what the ring holds
// and owes the rest (see TimeStretcher::process). A tempo or pitch change reaches the sound up
// to what the ring holds later (about 65 ms with 256-frame buffers at 44.1 kHz); a reset empties
// the ring at once.
#include "media/TimeStretcher.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace platform::media {

// Rubber Band's options for a render-quality level (0 minimum .. 0x7F maximum): the faster
// engine (R2) for the minimum, the finer engine (R3) from the low level up.
int RenderQualityOptions(uint32_t quality);

// The tempos (source frames per output frame) and pitch scales a stretcher is made for.
// Rubber Band sizes its buffers for the widest stretch and resampling ratios it has met and
// grows them (allocating) when a wider one comes: a stretcher meets the range's corners once
// at construction, so that nothing inside the range allocates on the audio thread. Each unit
// of the slowest stretch (1 / slowestTempo) costs a quarter of a megabyte per channel.
struct StretchRange {
    double slowestTempo = 0.5, fastestTempo = 2.0;
    double lowestPitch = 0.5, highestPitch = 2.0;

    bool covers(double tempo, double pitch) const noexcept {
        return tempo >= slowestTempo && tempo <= fastestTempo && pitch >= lowestPitch &&
               pitch <= highestPitch;
    }
};

class RubberBandTimeStretcher final : public TimeStretcher {
public:
    RubberBandTimeStretcher(double sampleRate, int32_t channels, uint32_t quality, StretchRange range = {});
    ~RubberBandTimeStretcher() override;

    uint32_t quality() const { return quality_; }
    int32_t channels() const { return channels_; }
    const StretchRange& range() const { return range_; }
    // Whether it plays this tempo (source frames per output frame) and pitch scale without
    // allocating: inside its range, and where the faster engine keeps the FFT size it was built
    // with (it remakes its FFTs and onset curves whenever that size changes, which no
    // preparation can size ahead). Outside, a player resamples plainly instead.
    bool covers(double tempo, double pitch) const noexcept;
    // Rubber Band's faster engine steps through its input otherwise once the stretch crosses 1,
    // and the finer engine's short window starts analysing a step ahead once the stretch passes
    // 1 (at 44.1 and 48 kHz): each time it jumps every partial's phase, 30 ms of broken sound. A
    // player hands such a change over to a stretcher primed for the new tempo instead, and
    // meanwhile plays this one on at the old tempo, where it covers that at this pitch.
    bool breaksBetween(double fromTempo, double toTempo, double pitch) const noexcept override;

    void reset(SourceReader& source, double phase) noexcept override;
    // Short only while the worker is still on a lent chunk and the ring cannot fill the call.
    int32_t process(SourceReader& source, double tempo, double pitch, float* const* out,
                    int32_t frames) noexcept override;

    // A start primed off the audio thread, on a stretcher no pass can reach: its start pad fed,
    // its start delay worked off and, when it lends ahead, its ring filled with what the first
    // passes take, so that a restart's first pass costs the audio thread no more than any other.
    // The first frames then play at `tempo` and `pitch` whatever the pass's are. The first
    // `leadInFrames` frames it makes are thrown away: a source started that much earlier gives
    // its first frame kept a full window of sound behind it, where the start pad's silence would
    // leave a stretch that builds up over its first 40 ms. With a lead-in the ring is filled
    // whether it lends or not, for peekAhead.
    void primeStart(SourceReader& source, double tempo, double pitch, int32_t leadInFrames = 0) noexcept;
    // Up to `frames` frames of what the look-ahead ring holds, without taking them; returns how
    // many. For the thread that holds it (not lent).
    int32_t peekAhead(float* const* out, int32_t frames) const noexcept;
    // Takes up to `frames` frames out of the ring unplayed.
    void dropAhead(int32_t frames) noexcept;
    // Waits until the StretchAhead worker is done with it: before another thread than the one
    // that last called process resets or processes it. Off the audio thread.
    void settle() noexcept;
    // Holds it without waiting: takes back a chunk lent and not yet claimed (a reset drops it,
    // the next process works it), false while the worker is still on one. For a thread that
    // must not wait on the worker (the main thread priming a spare): a worker the machine gives
    // no processor may keep a chunk for a fifth of a second.
    bool tryHold() noexcept;
    // The worker's side of a lend: processes the input read for the next chunk into the ring.
    void workAhead() noexcept;
    // Whether it lends itself to the worker: for a device a clock paces (not one rendered on
    // demand, where passes follow each other at once and a lent chunk would be late). Set before
    // it plays; off until set.
    void setLendsAhead(bool lends) { lendsAhead_ = lends; }
    // Its StretchAhead slot (StretchAhead::kNoSlot: it always works inline). For tests.
    int32_t aheadSlot() const { return aheadSlot_; }
    // Starts primed inside a call that asked for frames (a render pass's), by any stretcher
    // since the process started: each costs its pass a burst of chunks. Primes made with no
    // frames asked (prerolls, seeks and changes primed off the audio thread) are not counted.
    static uint64_t PrimedInPasses() noexcept;
    // Lent chunks worked inside a call that asked for frames because the worker had not claimed
    // them and the ring could not give the call and the next one: each costs its pass a chunk.
    static uint64_t WorkedInPasses() noexcept;

private:
    static constexpr int32_t kFeedFrames = 2048; // input frames read at once at most
    // Input frames per process call, whoever makes the call: the finer engine's output follows
    // how its input is split into calls, so a chunk lent to the worker and the same chunk worked
    // inline must be fed in the same pieces to sound the same.
    static constexpr int32_t kBlockFrames = 256;
    static constexpr int32_t kAheadFrames = 8192; // the look-ahead ring's frames, a power of two
    // Frames kept ahead beyond the next call's, at least: what a late worker may take. A chunk
    // now and then takes the worker 10 to 15 ms, and it may have waited a few milliseconds
    // behind other stretchers' chunks: 1,024 frames are 23 ms at 44.1 kHz.
    static constexpr int32_t kAheadMarginFrames = 1024;
    // Frames a lend leaves the worker to claim its chunk in before a pass must take it back and
    // work it, beyond the margin: a device that woke late asks for its missed passes back to
    // back, a few at once, and a worker the machine kept waiting as long claims nothing between
    // them. 1,024 frames are four 256-frame passes, 23 ms at 44.1 kHz.
    static constexpr int32_t kAheadRunwayFrames = 1024;
    // The frames of a pass a start is primed for before this stretcher has played one.
    static constexpr int32_t kFirstPassFrames = 256;

    // Meets the range's corners on silence, so that Rubber Band's buffers reach their size.
    void prepare();
    // Sets hiddenDelay_.
    void measureHiddenDelay();
    // Sets Rubber Band's time ratio and pitch scale for a tempo and pitch scale.
    void setRatios(double tempo, double pitch) noexcept;
    // Rubber Band's time ratio for a tempo and pitch scale (see setRatios).
    static double TimeRatio(double tempo, double pitch) noexcept;
    void prime() noexcept;
    // `frames` of the source into input_, silence in the channels it lacks.
    void readInput(SourceReader& source, int32_t frames) noexcept;
    // The first `frames` of input_ into Rubber Band, a block (kBlockFrames) per call.
    void processBlocks(int32_t frames) noexcept;
    // Works until the ring holds `frames` frames and the start delay is thrown away.
    void fillAhead(SourceReader& source, int32_t frames) noexcept;
    // Whether it lends its chunks to the worker: set to, with the worker on and a slot.
    bool lendsNow() const noexcept;
    // What a lending call of `frames` frames leaves in the ring before it lends: its own kept
    // frames, the next call's, the margin (kAheadMarginFrames, or a call's worth if more) and the
    // runway (kAheadRunwayFrames).
    static int32_t LendMark(int32_t frames) noexcept;
    // What the ring must hold for a call of `frames` frames that takes back a chunk the worker
    // has not claimed to lend it again rather than work it: its own frames and the margin, so
    // that a worker claiming it late still has the margin's time.
    static int32_t RelendMark(int32_t frames) noexcept;
    // What a reset does, once the caller holds the stretcher.
    void resetNow() noexcept;
    // Rubber Band's output into the ring as far as it has room, the start delay thrown away first.
    void retrieveAhead() noexcept;
    int32_t aheadAvailable() const noexcept;
    // Up to `frames` frames of the ring into out; returns how many.
    int32_t takeAhead(float* const* out, int32_t frames) noexcept;
    // Skips what the ring holds of the owed frames; the rest, when it holds the stretcher, by
    // throwing them away as they come out (as the start delay is).
    void skipOwed(bool holding) noexcept;
    // Reads the input for about `wanted` more frames of output (one chunk at least) and lends the
    // stretcher to the worker (or just retrieves what Rubber Band holds already).
    void lendAhead(SourceReader& source, int32_t wanted) noexcept;

    uint32_t quality_;
    int32_t channels_;
    bool fasterEngine_;
    bool shortWindow_;
    int32_t fftSize_; // the faster engine's at normal speed and pitch, in frames
    StretchRange range_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    std::vector<float> input_; // channels x kFeedFrames
    std::array<float*, SourceReader::kMaxChannels> inputPlanes_{};
    double timeRatio_ = 1;
    double pitchScale_ = 1;
    bool primed_ = false;
    int64_t toDrop_ = 0;       // output frames of the start delay still to throw away
    int64_t hiddenDelay_ = 0;  // output frames a start comes late beyond Rubber Band's start delay
    int32_t stagedFrames_ = 0; // input frames read for the worker's chunk (in input_)
    bool lendsAhead_ = false;
    bool staged_ = false;       // input read for a chunk not yet processed (by whoever holds it)
    bool resetPending_ = false; // reset while the worker had it: done once it is back
    // Output frames calls asked for and did not get while the worker was late: skipped from
    // the sound before anything more is taken. The caller's alone.
    int64_t owed_ = 0;
    // The ring: written by whoever holds the stretcher, read by the caller.
    std::vector<float> ahead_; // channels x kAheadFrames
    std::array<float*, SourceReader::kMaxChannels> aheadPlanes_{};
    std::atomic<uint64_t> aheadWritten_{0};
    std::atomic<uint64_t> aheadRead_{0};
    int32_t aheadSlot_;
    // The most frames a pass has asked while it lent: what a primed start fills the ring for.
    // Written by the audio thread, read when it plays the stretcher no longer.
    std::atomic<int32_t> passFrames_{0};
};

} // namespace platform::media
