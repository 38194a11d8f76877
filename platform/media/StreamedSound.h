#pragma once
// A track's sound read from its file on demand: decoded blocks of kBlockFrames frames in a
// cache of fixed size, filled by a decode worker ahead of each reader in the direction it
// reads, and shared by every movie of the track. Memory: the cache (kCacheBlocks blocks)
// plus a byte per block of the track, whatever its length; a track short enough to
// fit the cache is decoded whole when it is opened and stays.
//
// Readers: the audio threads (read: a block not decoded yet is silence and counted, never
// waited for), and extraction and seeks on other threads (readWaiting, prefetch), which wait.
// A block is handed to a reader by an atomic slot number and pinned while it is copied, so
// the worker never reuses memory a reader is still copying; no reader takes a lock.
#include "media/SoundLanes.h"
#include "media/SoundSource.h"
#include "media/StreamDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

class StreamedSound final : public SoundSource {
public:
    static constexpr int64_t kBlockFrames = 8192;
    static constexpr int32_t kCacheBlocks = 64; // at most 127: a slot's number fits a byte
    // Decoded ahead of a reader, in its direction: this many blocks of a 44.1 kHz sound (1.1 s),
    // as long in time at any rate (blocksAhead): a 192 kHz sound goes through its blocks four
    // times as fast, and a worker held up as long as at 44.1 kHz must still be ahead of it.
    static constexpr int32_t kBlocksAhead = 6;
    static constexpr int32_t kBlocksAheadRate = 44100;
    static constexpr int32_t kBlocksBehind = 2; // kept behind it (a scratch back, a short loop)
    static constexpr int32_t kReaders = 6;      // readers followed at once (players, extraction)
    // A waiting reader that has not read while the others read this many times is gone: its
    // window is no longer kept (about a second and a half of two decks playing).
    static constexpr uint64_t kIdleReads = 512;
    // A player's reader that the others have outread by kIdleReads (a paused deck, or the place
    // a deck's jump left) keeps this many blocks ahead of it, not a full window: the cache holds
    // the windows of two readers apart, and a 192 kHz sound's are 29 blocks each, so the reader
    // playing now would find its next blocks undecoded.
    static constexpr int32_t kIdleBlocksAhead = 2;
    static constexpr int32_t kStartBlocks = 2; // kept from the open on: a loop over the whole
                                               // track wraps there, a deck returns there

    // Opens stream `streamIndex` of `data` (StreamDecoder::Open's errors) and decodes its
    // first blocks, so that it plays at once. Once `*cancel` (if given) is set, the open
    // stops within a read of the data: kIOErr.
    // `opened`: the data's demuxer, opened already, which the sound then reads with.
    static int32_t Open(const ContainerData& data, int streamIndex, const std::atomic<bool>* cancel,
                        std::shared_ptr<const StreamedSound>* out, std::unique_ptr<Demuxer> opened = nullptr);
    ~StreamedSound() override; // stops the worker: returns within milliseconds
    StreamedSound(const StreamedSound&) = delete;
    StreamedSound& operator=(const StreamedSound&) = delete;

    int32_t channels() const override { return channels_; }
    int64_t frames() const override { return frames_; }
    int32_t sampleRate() const { return sampleRate_; }

    void read(int64_t first, int64_t count, int32_t channels, float* const* out) const noexcept override;
    bool readWaiting(int64_t first, int64_t count, int32_t channels, float* const* out,
                     const std::atomic<bool>* cancel = nullptr) const override;
    void prefetch(int64_t first) const override;
    // Decoding lanes for the waiting readers (SoundLanes), shared by every hold while one lives.
    std::shared_ptr<void> holdLanes(const std::atomic<bool>& cancel) const override;

    // Whether the block holding `frame` is decoded now. For tests.
    bool decodedForTest(int64_t frame) const { return resident(frame / kBlockFrames); }
    // Blocks an audio thread found not decoded, this sound's and every sound's.
    uint64_t missedBlocks() const { return missed_.load(std::memory_order_relaxed); }
    static uint64_t MissedBlocksOfAll();
    // True once the data could not be read where the index said it was (cut or changed).
    bool failed() const { return failed_.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<int32_t> pins{0};
        std::atomic<uint64_t> lastRead{0}; // the read tick it was last copied at
        int64_t block = -1;                // worker only
    };
    struct Reader {
        std::atomic<int64_t> frame{-1}; // where it read last; -1: none yet
        std::atomic<int32_t> direction{1};
        std::atomic<uint64_t> tick{0};
        std::atomic<bool> waits{false}; // an extraction's or a seek's, not an audio thread's
    };

    StreamedSound(const ContainerData& data, int streamIndex, std::unique_ptr<StreamDecoder> decoder);

    // Audio-safe: follows the reader at `first` (a `jump` there tells nothing of its
    // direction; `waits`: a reader on a thread that may wait), and copies a block if it is
    // decoded.
    void follow(int64_t first, bool jump, bool waits) const noexcept;
    // A reader the worker decodes for: one that has read, and not a waiting reader that has
    // stopped (an extraction ended, a load's analysis done), whose blocks would otherwise
    // stay kept for it for good.
    bool followed(const Reader& reader) const;
    // The blocks a followed reader's window holds ahead of it (blocksAhead_, or kIdleBlocksAhead).
    int32_t blocksAheadOf(const Reader& reader) const;
    bool copyBlock(int64_t block, int64_t from, int64_t count, int32_t channels, float* const* out,
                   int64_t offset) const noexcept;
    // Frames from `at` on (at most `left`) that one block holds, or the silence around the sound.
    int64_t runAt(int64_t at, int64_t left) const noexcept;
    int64_t blockCount() const { return (frames_ + kBlockFrames - 1) / kBlockFrames; }
    bool resident(int64_t block) const { return table_[size_t(block)].load() >= 0; }
    float* slotPlane(int32_t slot, int32_t channel) const;
    // True when a reader's window (the blocks ahead of it and just behind it) holds `block`.
    bool inWindow(int64_t block) const;

    // Worker.
    void run();
    int64_t wantedBlock();
    int32_t freeSlot();
    void decodeBlock(int64_t block);
    void request(int64_t block) const;

    const ContainerData data_; // for the lanes' own decoders
    const int streamIndex_;
    const int32_t channels_;
    const int32_t sampleRate_;
    const int64_t frames_;
    // Blocks decoded ahead of a reader: kBlocksAhead's time at this rate, as many as leave the
    // cache room for the windows of two readers apart.
    const int32_t blocksAhead_;
    std::unique_ptr<StreamDecoder> decoder_; // worker only
    std::unique_ptr<float[]> pool_;          // kCacheBlocks slots of channels_ planes
    std::unique_ptr<Slot[]> slots_;
    int32_t slotCount_ = 0;
    std::vector<float*> planes_; // worker only: the slot being decoded into
    // Per block: its slot, or -1; a byte each (an hour of stereo at 44.1 kHz: 19 KB).
    std::unique_ptr<std::atomic<int8_t>[]> table_;
    mutable Reader readers_[kReaders];
    mutable std::atomic<uint64_t> ticks_{0};
    mutable std::atomic<uint64_t> missed_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};

    // Waiting readers and the worker meet here (never the audio threads).
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    mutable std::vector<int64_t> requests_;   // blocks asked for by waiting readers, first first
    mutable std::weak_ptr<SoundLanes> lanes_; // while a hold lives
    std::thread worker_;
};

} // namespace platform::media
