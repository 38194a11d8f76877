#include "media/StreamedSound.h"

#include "platform/audio/RealTimePriority.h"
#include "tasks/NormalShare.h"

#include <algorithm>
#include <chrono>

namespace platform::media {

namespace {

// How long the worker sleeps when no reader has moved (the audio threads cannot wake it:
// they look again after this), and when none has read for a while.
constexpr auto kPollWhileReading = std::chrono::milliseconds(5);
constexpr auto kPollWhileIdle = std::chrono::milliseconds(40);
// A waiting reader looks at its cancel flag this often while its block is decoded.
constexpr auto kPollWhileCancellable = std::chrono::milliseconds(2);
// The longest a seek waits for its first block: past this it plays silence until it comes.
constexpr auto kPrefetchWait = std::chrono::milliseconds(250);
// A seek readies the blocks a reader starting there reads in its first buffers: from this
// many frames before it (a reader going backwards) to this many after it (a reader going
// forwards, a stretcher priming itself with a burst of frames at once).
constexpr int64_t kPrefetchBefore = 4096;
constexpr int64_t kPrefetchAfter = 8192;

} // namespace

int32_t StreamedSound::Open(const ContainerData& data, int streamIndex, const std::atomic<bool>* cancel,
                            std::shared_ptr<const StreamedSound>* out, std::unique_ptr<Demuxer> opened) {
    static const std::atomic<bool> never{false};
    std::unique_ptr<StreamDecoder> decoder;
    if (const int32_t err =
            StreamDecoder::Open(data, streamIndex, cancel ? *cancel : never, &decoder, std::move(opened)))
        return err;
    *out = std::shared_ptr<const StreamedSound>(new StreamedSound(data, streamIndex, std::move(decoder)));
    return 0;
}

StreamedSound::StreamedSound(const ContainerData& data, int streamIndex,
                             std::unique_ptr<StreamDecoder> decoder)
    : data_(data), streamIndex_(streamIndex), channels_(decoder->channels()),
      sampleRate_(decoder->sampleRate()), frames_(decoder->frames()),
      blocksAhead_(
          std::clamp(int32_t((int64_t(kBlocksAhead) * sampleRate_ + kBlocksAheadRate - 1) / kBlocksAheadRate),
                     kBlocksAhead, (kCacheBlocks - kStartBlocks) / 2 - kBlocksBehind - 1)),
      decoder_(std::move(decoder)) {
    const int64_t blocks = blockCount();
    const auto slots = int32_t(std::min<int64_t>(blocks, kCacheBlocks));
    pool_ = std::make_unique_for_overwrite<float[]>(size_t(slots) * size_t(channels_) * size_t(kBlockFrames));
    slots_ = std::make_unique<Slot[]>(size_t(slots));
    slotCount_ = slots;
    planes_.resize(size_t(channels_));
    static_assert(kCacheBlocks <= INT8_MAX);
    table_ = std::make_unique<std::atomic<int8_t>[]>(size_t(blocks));
    for (int64_t b = 0; b < blocks; ++b)
        table_[size_t(b)].store(-1, std::memory_order_relaxed);
    // A track that fits the cache is decoded whole now and stays; a longer one has its first
    // blocks ready before anyone can play it.
    for (int64_t b = 0; b < (blocks <= kCacheBlocks ? blocks : kStartBlocks); ++b)
        decodeBlock(b);
    if (blocks > kCacheBlocks)
        tasks::RunAtNormalShare([this] { worker_ = std::thread([this] { run(); }); });
}

StreamedSound::~StreamedSound() {
    {
        std::lock_guard guard(lock_);
        stop_.store(true);
    }
    decoder_->interrupt(); // a long seek in progress ends
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void StreamedSound::request(int64_t block) const {
    {
        std::lock_guard guard(lock_);
        if (std::find(requests_.begin(), requests_.end(), block) == requests_.end())
            requests_.push_back(block);
    }
    changed_.notify_all();
}

std::shared_ptr<void> StreamedSound::holdLanes(const std::atomic<bool>& cancel) const {
    if (blockCount() <= kCacheBlocks) // decoded whole at the open
        return nullptr;
    struct Hold {
        std::shared_ptr<SoundLanes> lanes;
        const std::atomic<bool>* cancel = nullptr;
        ~Hold() {
            if (lanes)
                lanes->detach(cancel);
        }
    };
    std::shared_ptr<SoundLanes> lanes;
    {
        std::lock_guard guard(lock_);
        lanes = lanes_.lock();
        if (!lanes) {
            lanes = std::make_shared<SoundLanes>(data_, streamIndex_, channels_, frames_);
            lanes_ = lanes;
        }
    }
    lanes->attach(&cancel);
    auto hold = std::make_shared<Hold>();
    hold->lanes = std::move(lanes);
    hold->cancel = &cancel;
    return hold;
}

bool StreamedSound::readWaiting(int64_t first, int64_t count, int32_t channels, float* const* out,
                                const std::atomic<bool>* cancel) const {
    if (count <= 0)
        return true;
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    if (first >= 0 && first + count <= frames_) {
        std::shared_ptr<SoundLanes> lanes;
        {
            std::lock_guard guard(lock_);
            lanes = lanes_.lock();
        }
        if (lanes && lanes->read(first, count, channels, out, cancel))
            return true;
    }
    follow(first, false, true);
    for (int64_t done = 0; done < count;) {
        const int64_t at = first + done;
        const int64_t block = at >= 0 ? at / kBlockFrames : -1;
        const int64_t run = runAt(at, count - done);
        if (at < 0 || at >= frames_) {
            for (int32_t c = 0; c < channels; ++c)
                std::fill(out[c] + done, out[c] + done + run, 0.0f);
            done += run;
            continue;
        }
        while (!copyBlock(block, at, run, channels, out, done)) {
            if (stop_.load() || cancelled()) {
                for (int32_t c = 0; c < channels; ++c)
                    std::fill(out[c] + done, out[c] + count, 0.0f);
                return false;
            }
            request(block);
            std::unique_lock guard(lock_);
            changed_.wait_for(guard, cancel ? kPollWhileCancellable : kPollWhileIdle,
                              [&] { return resident(block) || stop_.load() || cancelled(); });
        }
        done += run;
    }
    return !failed() && !cancelled();
}

void StreamedSound::prefetch(int64_t first) const {
    if (first < 0 || first >= frames_ || !worker_.joinable())
        return;
    // The reader starts here: the worker fills its window from now on, not once it has read.
    follow(first, true, false); // a player's, about to play there
    const int64_t block = first / kBlockFrames;
    const int64_t low = std::max<int64_t>(first - kPrefetchBefore, 0) / kBlockFrames;
    const int64_t high = std::min(first + kPrefetchAfter, frames_ - 1) / kBlockFrames;
    request(block);
    for (int64_t b = low; b <= high; ++b)
        if (b != block)
            request(b);
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, kPrefetchWait, [&] {
        if (stop_.load())
            return true;
        for (int64_t b = low; b <= high; ++b)
            if (!resident(b))
                return false;
        return true;
    });
}

// Worker.

void StreamedSound::run() {
    // First the packets the open left for later: seeks land on them.
    while (!stop_.load() && !decoder_->indexRest(stop_)) {
    }
    // From here on it decodes for the audio threads, a second ahead of them: above ordinary
    // work where the system grants it (a busy desktop would otherwise make it late), below them.
    audio::AskForRealTimePriority(audio::RealTimeRank::AudioHelper);
    uint64_t ticksSeen = 0;
    while (!stop_.load()) {
        const int64_t block = wantedBlock();
        if (block >= 0) {
            decodeBlock(block);
            continue;
        }
        const uint64_t ticks = ticks_.load(std::memory_order_relaxed);
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, ticks != ticksSeen ? kPollWhileReading : kPollWhileIdle,
                          [&] { return stop_.load() || !requests_.empty(); });
        ticksSeen = ticks;
    }
}

bool StreamedSound::followed(const Reader& reader) const {
    if (reader.frame.load(std::memory_order_relaxed) < 0)
        return false;
    if (!reader.waits.load(std::memory_order_relaxed))
        return true; // a player paused for a while plays on where it was
    const uint64_t last = reader.tick.load(std::memory_order_relaxed);
    const uint64_t now = ticks_.load(std::memory_order_relaxed);
    return now < last || now - last <= kIdleReads;
}

int32_t StreamedSound::blocksAheadOf(const Reader& reader) const {
    const uint64_t last = reader.tick.load(std::memory_order_relaxed);
    const uint64_t now = ticks_.load(std::memory_order_relaxed);
    return now < last || now - last <= kIdleReads ? blocksAhead_ : std::min(blocksAhead_, kIdleBlocksAhead);
}

bool StreamedSound::inWindow(int64_t block) const {
    if (block < kStartBlocks)
        return true;
    for (const auto& reader : readers_) {
        if (!followed(reader))
            continue;
        const int64_t frame = reader.frame.load(std::memory_order_relaxed);
        const int64_t at = frame / kBlockFrames;
        const bool forwards = reader.direction.load(std::memory_order_relaxed) > 0;
        const int32_t ahead = blocksAheadOf(reader);
        const int64_t low = at - (forwards ? kBlocksBehind : ahead);
        const int64_t high = at + (forwards ? ahead : kBlocksBehind);
        if (block >= low && block <= high)
            return true;
    }
    return false;
}

int64_t StreamedSound::wantedBlock() {
    {
        std::lock_guard guard(lock_);
        while (!requests_.empty()) {
            const int64_t block = requests_.front();
            requests_.erase(requests_.begin());
            if (block >= 0 && block < blockCount() && !resident(block))
                return block;
        }
    }
    // Nearest first, for every reader: ahead in its direction, then behind it.
    const int64_t blocks = blockCount();
    for (int32_t step = 0; step <= blocksAhead_; ++step)
        for (int side = 0; side < 2; ++side) {
            if (side == 1 && (step == 0 || step > kBlocksBehind))
                continue;
            for (const auto& reader : readers_) {
                if (!followed(reader) || (side == 0 && step > blocksAheadOf(reader)))
                    continue;
                const int64_t frame = reader.frame.load(std::memory_order_relaxed);
                const int direction = reader.direction.load(std::memory_order_relaxed) > 0 ? 1 : -1;
                const int64_t block = frame / kBlockFrames + (side == 0 ? step : -step) * direction;
                if (block >= 0 && block < blocks && !resident(block))
                    return block;
            }
        }
    return -1;
}

int32_t StreamedSound::freeSlot() {
    int32_t best = -1;
    for (int32_t s = 0; s < slotCount_; ++s) {
        const Slot& slot = slots_[size_t(s)];
        if (slot.block < 0)
            return s;
        // The one read longest ago that no reader is about to need.
        if (!inWindow(slot.block) &&
            (best < 0 || slot.lastRead.load(std::memory_order_relaxed) <
                             slots_[size_t(best)].lastRead.load(std::memory_order_relaxed)))
            best = s;
    }
    return best;
}

void StreamedSound::decodeBlock(int64_t block) {
    const int32_t index = freeSlot();
    if (index < 0) { // every block is in a reader's window: wait for one to move on
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, kPollWhileReading, [&] { return stop_.load(); });
        return;
    }
    Slot& slot = slots_[size_t(index)];
    if (slot.block >= 0) {
        table_[size_t(slot.block)].store(-1);
        while (slot.pins.load() != 0) // a reader is copying it: a copy of a block is short
            std::this_thread::yield();
        slot.block = -1;
    }
    for (int32_t c = 0; c < channels_; ++c)
        planes_[size_t(c)] = slotPlane(index, c);
    const int64_t first = block * kBlockFrames;
    const int64_t count = std::min(kBlockFrames, frames_ - first);
    if (!decoder_->decode(first, count, planes_.data(), stop_) && !stop_.load())
        failed_.store(true);
    slot.block = block;
    slot.lastRead.store(ticks_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    table_[size_t(block)].store(int8_t(index));
    {
        std::lock_guard guard(lock_); // a waiting reader checks the table under it
    }
    changed_.notify_all();
}

} // namespace platform::media
