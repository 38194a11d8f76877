#include "media/SoundLanes.h"

#include "media/StreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::media {

namespace {

// A reader this far past a lane's chunk reads on with its decoder rather than have another
// seek: about what a seek's preroll decodes anyway.
constexpr int64_t kReadOnFrames = 1 << 16;

} // namespace

SoundLanes::SoundLanes(ContainerData data, int streamIndex, int32_t channels, int64_t frames)
    : data_(std::move(data)), streamIndex_(streamIndex), channels_(channels), frames_(frames) {}

SoundLanes::~SoundLanes() = default;

// The holds have a lock of their own: the last one going stops a chunk being decoded.
void SoundLanes::attach(const std::atomic<bool>* cancel) {
    std::lock_guard guard(holdsLock_);
    holds_.push_back(cancel);
    unwanted_.store(false, std::memory_order_relaxed);
}

void SoundLanes::detach(const std::atomic<bool>* cancel) {
    std::lock_guard guard(holdsLock_);
    holds_.erase(std::find(holds_.begin(), holds_.end(), cancel));
    unwanted_.store(holds_.empty(), std::memory_order_relaxed);
}

bool SoundLanes::wanted() const {
    std::lock_guard guard(holdsLock_);
    return std::any_of(holds_.begin(), holds_.end(), [](const std::atomic<bool>* cancel) {
        return !cancel->load(std::memory_order_relaxed);
    });
}

SoundLanes::Lane& SoundLanes::take(int64_t at) {
    std::unique_lock guard(lock_);
    Lane* chosen = nullptr;
    freed_.wait(guard, [&] {
        Lane* holding = nullptr;
        Lane* readingOn = nullptr;
        Lane* oldest = nullptr;
        for (Lane& lane : lanes_) {
            if (lane.busy)
                continue;
            if (lane.start <= at && at < lane.end)
                holding = &lane;
            else if (lane.decoder && lane.end <= at && at <= lane.end + kReadOnFrames &&
                     (!readingOn || lane.end > readingOn->end))
                readingOn = &lane;
            if (!oldest || lane.used < oldest->used)
                oldest = &lane;
        }
        chosen = holding ? holding : readingOn ? readingOn : oldest;
        return chosen != nullptr;
    });
    chosen->busy = true;
    chosen->used = ++ticks_;
    return *chosen;
}

void SoundLanes::giveBack(Lane& lane) {
    {
        std::lock_guard guard(lock_);
        lane.busy = false;
    }
    freed_.notify_all();
}

bool SoundLanes::decodeChunk(Lane& lane, int64_t at, const std::atomic<bool>& stop) {
    if (!lane.decoder) {
        if (StreamDecoder::Open(data_, streamIndex_, stop, &lane.decoder) != 0) {
            lane.decoder.reset();
            failed_.store(!stop.load());
            return false;
        }
        // The packets an open leaves for later are found now: a far seek (an auto gain
        // window, a look-ahead run) then lands at once instead of reading up to its target,
        // with FFmpeg indexing every packet on the way.
        lane.decoder->indexRest(stop);
        lane.samples.resize(size_t(channels_) * size_t(kChunkFrames));
    }
    std::vector<float*> planes(static_cast<size_t>(channels_));
    for (int32_t c = 0; c < channels_; ++c)
        planes[size_t(c)] = lane.samples.data() + size_t(c) * size_t(kChunkFrames);
    const int64_t count = std::min(kChunkFrames, frames_ - at);
    lane.start = lane.end = at;
    if (!lane.decoder->decode(at, count, planes.data(), stop)) {
        failed_.store(!stop.load()); // else a later read decodes that chunk again
        return false;
    }
    lane.end = at + count;
    return true;
}

bool SoundLanes::read(int64_t first, int64_t count, int32_t channels, float* const* out,
                      const std::atomic<bool>* cancel) {
    // A reader's own cancel stops the chunk it decodes; without one, the last hold going does.
    const std::atomic<bool>& stop = cancel ? *cancel : unwanted_;
    for (int64_t done = 0; done < count;) {
        if (stop.load(std::memory_order_relaxed) || failed_.load() || !wanted())
            return false;
        const int64_t at = first + done;
        Lane& lane = take(at);
        bool ok = true;
        try {
            ok = (lane.start <= at && at < lane.end) || decodeChunk(lane, at, stop);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (ok) {
            const int64_t offset = at - lane.start;
            const int64_t run = std::min(count - done, lane.end - at);
            for (int32_t c = 0; c < channels; ++c) {
                float* target = out[c] + done;
                if (c < channels_)
                    std::memcpy(target,
                                lane.samples.data() + size_t(c) * size_t(kChunkFrames) + size_t(offset),
                                size_t(run) * sizeof(float));
                else
                    std::fill(target, target + run, 0.0f);
            }
            done += run;
        }
        giveBack(lane);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace platform::media
