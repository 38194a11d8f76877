#pragma once
// A track's timeline: segments that each play a stretch of a sound source or silence.
// Positions and lengths are frames at the track's sample rate (media units for tracks
// that carry no sound). An edit list is immutable: edits make a new one, so a reader
// holding a shared_ptr to it is never disturbed.
#include "media/PcmBuffer.h"
#include "media/SoundSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

struct Segment {
    int64_t frames = 0;                        // length in the timeline
    std::shared_ptr<const SoundSource> source; // null: silence
    int64_t sourceFrame = 0;                   // first frame of the stretch in `source`
};

class EditList {
public:
    EditList() = default;
    explicit EditList(const std::vector<Segment>& segments);

    int64_t frames() const { return frames_; }
    const std::vector<Segment>& segments() const { return segments_; }

    // The stretch [start, start + count), cut at the end of the timeline.
    EditList slice(int64_t start, int64_t count) const;
    // This timeline with `piece` inserted at `at`; silence fills any gap past the end.
    EditList inserted(int64_t at, const EditList& piece) const;

    // Writes frames [start, start + count) into `channels` planes, silence where the
    // timeline has none or has ended, or where a source has not decoded them yet. Takes no
    // lock and allocates nothing, so the audio threads may call it.
    void read(int64_t start, int64_t count, int32_t channels, float* const* out) const noexcept;
    // The same, waiting for the sources to decode (SoundSource::readWaiting); false when
    // one could not or `cancel` was set.
    bool readWaiting(int64_t start, int64_t count, int32_t channels, float* const* out,
                     const std::atomic<bool>* cancel = nullptr) const;
    // Readies the frames from timeline frame `start` on for a reader about to start there.
    void prefetch(int64_t start) const;

private:
    // Walks [start, start + count) segment by segment: `piece(segment or null, source frame,
    // run, offset into out)` for each stretch.
    template <typename Piece>
    void forEachPiece(int64_t start, int64_t count, Piece piece) const;
    void append(const Segment& segment);
    void appendSlice(int64_t start, int64_t count, const EditList& from);

    std::vector<Segment> segments_;
    std::vector<int64_t> starts_; // timeline position of each segment
    int64_t frames_ = 0;
};

// A timeline of `frames` frames of silence.
EditList Silence(int64_t frames);

} // namespace platform::media
