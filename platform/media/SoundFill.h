#pragma once
// A whole track's sound kept decoded in memory while several passes read all of it (a
// load's analyses): decoded once, in order from the start, by the readers themselves as
// they first reach each stretch, so that a pass over the first seconds costs only those.
// Frames are planar float at the sound's rate, identical to the streamed ones. Readers on
// several threads: a stretch already decoded is copied without a lock; the one that needs
// more decodes it under the lock while the others go on reading what is there. It decodes
// only while a hold wants it: one that is neither released nor cancelled.
#include "media/Demuxer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class StreamDecoder;

class SoundFill {
public:
    SoundFill(ContainerData data, int streamIndex, int32_t channels, int64_t frames);
    ~SoundFill();
    SoundFill(const SoundFill&) = delete;
    SoundFill& operator=(const SoundFill&) = delete;

    // The fill decodes while a hold is attached whose `cancel` is not set; once none is,
    // reads beyond what is decoded fail at once. `cancel` stays valid until detached.
    void attach(const std::atomic<bool>* cancel);
    void detach(const std::atomic<bool>* cancel);

    // Frames [first, first + count) of the first `channels` channels into out[0 ..] (silence
    // for a channel the sound lacks), decoding up to there first. The range lies inside the
    // sound. False, with nothing written, when the decode was cancelled (the holds' or the
    // reader's own `cancel`, which stops a chunk's decode between two packets) or failed:
    // the caller reads another way.
    bool read(int64_t first, int64_t count, int32_t channels, float* const* out,
              const std::atomic<bool>* cancel = nullptr);

private:
    static constexpr int64_t kChunkFrames = 1 << 16; // decoded and stored at a time

    bool fillTo(int64_t end, const std::atomic<bool>* cancel);
    bool wanted() const;
    float* chunkPlane(int64_t chunk, int32_t channel) const;

    const ContainerData data_;
    const int streamIndex_;
    const int32_t channels_;
    const int64_t frames_;
    // Mapped from the system for each chunk rather than taken from the allocator: the
    // allocator would hand a gigabyte back under its arena's lock, which the loader's
    // threads need as they end, and might keep it resident after.
    struct Unmap {
        size_t bytes = 0;
        void operator()(float* chunk) const noexcept;
    };
    using Chunk = std::unique_ptr<float, Unmap>;
    // kChunkFrames frames of every channel per chunk; written before `filled_` passes them.
    std::vector<Chunk> chunks_;
    std::atomic<int64_t> filled_{0}; // frames [0, filled_) are decoded and never change
    std::mutex lock_;                // the decoder and the chunks being written
    mutable std::mutex holdsLock_;
    std::vector<const std::atomic<bool>*> holds_; // under holdsLock_
    std::atomic<bool> unwanted_{true};            // no hold: stops a chunk's decode at once
    std::unique_ptr<StreamDecoder> decoder_;
    std::vector<float*> planes_; // the chunk being decoded into
    bool failed_ = false;
};

} // namespace platform::media
