#pragma once
// Reads a movie's timeline as one stream in the direction of play: forwards it is the
// timeline itself, backwards it is the timeline reversed; with looping it repeats without
// end. The stretchers pull from it sequentially and never need to know which way it runs.
//
// Stream frame j is timeline frame j going forwards and timeline frame -j going backwards
// (wrapped into the timeline when looping); outside the timeline it is silence.
// No lock, no allocation: the audio thread's, or a preroll's that primes a stretcher no render
// pass can reach; one thread at a time.
#include "media/EditList.h"

#include <cstdint>

namespace platform::media {

class SourceReader {
public:
    static constexpr int32_t kMaxChannels = 8; // channels past this many are not played

    // Starts the stream at stream frame `head`.
    void start(const EditList* edits, int32_t channels, int64_t head, int direction, bool looping) noexcept;

    int32_t channels() const { return channels_; }
    int64_t head() const { return head_; }

    // The next `count` frames into planes out[0 .. channels() - 1]; the head moves on by count.
    void read(float* const* out, int32_t count) noexcept;

private:
    // Timeline frames [first, first + count) into out at `offset`, wrapped when looping.
    void readTimeline(int64_t first, int32_t count, float* const* out, int32_t offset) const noexcept;

    const EditList* edits_ = nullptr;
    int32_t channels_ = 0;
    int64_t head_ = 0;
    int direction_ = 1;
    bool looping_ = false;
};

} // namespace platform::media
