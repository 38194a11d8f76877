#pragma once
// The packets of a raw audio stream (MPEG audio, ADTS AAC) found from their frame headers
// alone, as FFmpeg's demuxer and parser cut them, without decoding and without FFmpeg
// reading the file: a one-hour MP3 is indexed in a few tens of milliseconds of reading.
// FFmpeg's own index of such a stream is built only as it reads the packets, so a seek
// beyond what it has read reads up to there first; with these positions every seek lands
// at once.
#include "media/Demuxer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::media {

enum class RawAudioFormat {
    kMpegAudio, // FFmpeg's "mp3" demuxer: layers I-III, MPEG-1, 2 and 2.5
    kAdts,      // FFmpeg's "aac" demuxer
};

// One packet: where its bytes start in the data (junk before a frame header belongs to the
// frame, as FFmpeg's parser gives it), how many there are, its samples and its sample rate.
struct RawPacket {
    int64_t position = 0;
    int32_t bytes = 0;
    int32_t samples = 0;
    int32_t sampleRate = 0;
    int64_t dataBytes = 0; // the whole data's size
};

struct RawScan {
    int64_t packets = 0;
    int64_t endPosition = 0; // where the last whole packet ends
    bool complete = false;   // every packet up to the end of the data was found
};

// Packets from `start` (the first packet's position, as FFmpeg read it) on, in order. The
// scan stops, not complete, where FFmpeg's reading could differ from ours: a change of
// layer, sample rate or samples per frame, an ADTS header FFmpeg's parser refuses, ID3
// tags between frames, or `stop` set (polled every read of the data); a read error ends it
// not complete as well. A cut last frame ends it complete: it holds no whole packet.
RawScan ScanRawFrames(const ContainerData& data, RawAudioFormat format, int64_t start,
                      const std::atomic<bool>& stop, const std::function<void(const RawPacket&)>& packet);

// Where the packets of one raw stream start, in little memory: every kStride-th packet's
// position as a 32-bit offset from a base, so an hour of MP3 (some 140,000 packets) takes
// about 35 KB. A packet between two kept ones is found by reading on from the one before
// it, through at most kStride - 1 frame headers.
class RawFrameIndex {
public:
    static constexpr int64_t kStride = 16;

    RawFrameIndex(ContainerData data, RawAudioFormat format) : data_(std::move(data)), format_(format) {}

    // The packets in order, from the first on, as ScanRawFrames finds them; then trim().
    void add(const RawPacket& packet);
    void trim(); // gives back the room kept for more packets
    int64_t packets() const { return packets_; }

    // Where packet `packet` (0 <= packet < packets()) starts; -1 when the data can no longer
    // be read there (it was cut or changed) or `stop` is set.
    int64_t position(int64_t packet, const std::atomic<bool>& stop) const;

private:
    struct Segment {
        int64_t firstKept = 0; // the offsets from here on count from `base`
        int64_t base = 0;
    };

    const ContainerData data_;
    const RawAudioFormat format_;
    std::vector<Segment> segments_; // a new one wherever an offset would not fit 32 bits
    std::vector<uint32_t> offsets_; // every kStride-th packet's, from its segment's base
    int64_t packets_ = 0;
};

} // namespace platform::media
