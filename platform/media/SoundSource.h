#pragma once
// Where a segment of a timeline takes its frames from: a track's sound, streamed from its
// file through a cache of decoded blocks (StreamedSound), or planes already in memory
// (PcmBuffer). Frames are at the source's own sample rate; channels are planar float.
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::media {

class SoundSource {
public:
    virtual ~SoundSource() = default;

    virtual int32_t channels() const = 0;
    virtual int64_t frames() const = 0;

    // Frames [first, first + count) of the first `channels` channels into out[0 ..]: silence
    // for a channel the source lacks, a frame outside it, or a frame not decoded yet (which
    // is counted, never waited for). No lock, no allocation: the audio threads call it.
    virtual void read(int64_t first, int64_t count, int32_t channels, float* const* out) const noexcept = 0;

    // The same for a reader that may wait (extraction, analysis): returns once the frames
    // are decoded. False, with silence written, when the data could not be read (a file
    // cut short or changed under the track), the source is shutting down or `cancel` (if
    // given) was set: a cancel is seen within one block's decode.
    virtual bool readWaiting(int64_t first, int64_t count, int32_t channels, float* const* out,
                             const std::atomic<bool>* /*cancel*/ = nullptr) const {
        read(first, count, channels, out);
        return true;
    }

    // Makes frame `first` ready for a reader about to start there (a seek, a cue jump), so
    // that its first buffer is not silence. Waits a short, bounded time at most.
    virtual void prefetch(int64_t /*first*/) const {}

    // Has waiting readers decode on their own threads, each in a lane that follows it
    // (SoundLanes), while the returned hold lives, so that several passes over the whole
    // source decode in parallel in bounded memory; the audio threads' reads are not changed.
    // `cancel` (which must outlive the hold) stops that decoding; readers then wait for the
    // source as they would without a hold. Null when the source needs no hold (its frames
    // are in memory already).
    virtual std::shared_ptr<void> holdLanes(const std::atomic<bool>& /*cancel*/) const { return nullptr; }
};

} // namespace platform::media
