#pragma once
// Decoders of a track's sound for the readers that wait (a load's analyses), while a hold
// wants them: each reader decodes on its own thread, in a lane that follows it (a decoder
// reading on from where the reader last read, and the chunk it decoded there). Passes over
// the whole track on several threads so decode in parallel, each stretch about once and at
// their threads' own priority, and the memory is a few chunks whatever the track's length.
// Frames are planar float at the sound's rate, identical to the streamed ones
// (StreamDecoder). A lane decodes only while a hold wants it: one that is neither released
// nor cancelled.
#include "media/Demuxer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

class StreamDecoder;

class SoundLanes {
public:
    SoundLanes(ContainerData data, int streamIndex, int32_t channels, int64_t frames);
    ~SoundLanes();
    SoundLanes(const SoundLanes&) = delete;
    SoundLanes& operator=(const SoundLanes&) = delete;

    // The lanes decode while a hold is attached whose `cancel` is not set; once none is,
    // reads fail at once. `cancel` stays valid until detached.
    void attach(const std::atomic<bool>* cancel);
    void detach(const std::atomic<bool>* cancel);

    // Frames [first, first + count) of the first `channels` channels into out[0 ..] (silence
    // for a channel the sound lacks). The range lies inside the sound. False, with the
    // frames not all written, when the decode was cancelled (the holds' or the reader's own
    // `cancel`, which stops a chunk's decode between two packets) or failed: the caller
    // reads another way.
    bool read(int64_t first, int64_t count, int32_t channels, float* const* out,
              const std::atomic<bool>* cancel = nullptr);

private:
    static constexpr int64_t kChunkFrames = 16384; // decoded into a lane at a time
    // Lanes at once: the BPM analysis and its look-ahead threads, and one to spare.
    static constexpr size_t kLanes = 6;

    struct Lane {
        std::unique_ptr<StreamDecoder> decoder; // opened on the lane's first read
        std::vector<float> samples;             // kChunkFrames of each channel, planar
        int64_t start = 0;                      // frames [start, end) are in `samples`
        int64_t end = 0;
        uint64_t used = 0; // the lane tick of its last read, under lock_
        bool busy = false; // a reader has it, under lock_
    };

    // A lane for a reader at `at`, for it alone until given back: one whose chunk holds the
    // frame, else one that reads on to it, else the one read longest ago. Waits while every
    // lane is busy.
    Lane& take(int64_t at);
    void giveBack(Lane& lane);
    // Decodes the chunk from `at` into the lane.
    bool decodeChunk(Lane& lane, int64_t at, const std::atomic<bool>& stop);
    bool wanted() const;

    const ContainerData data_;
    const int streamIndex_;
    const int32_t channels_;
    const int64_t frames_;
    std::mutex lock_; // the lanes' busy marks and ticks
    std::condition_variable freed_;
    std::array<Lane, kLanes> lanes_;
    uint64_t ticks_ = 0; // under lock_
    mutable std::mutex holdsLock_;
    std::vector<const std::atomic<bool>*> holds_; // under holdsLock_
    std::atomic<bool> unwanted_{true};            // no hold: stops a chunk's decode at once
    // A decode failed for a reason other than a stop (the file cut or changed): the readers
    // read another way from then on.
    std::atomic<bool> failed_{false};
};

} // namespace platform::media
