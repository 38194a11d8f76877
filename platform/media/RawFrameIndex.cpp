#include "media/RawFrameIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

namespace platform::media {

namespace {

// The data read a window at a time: a file through reads of `windowBytes`, bytes in memory as
// they are.
class ByteWindow {
public:
    ByteWindow(const ContainerData& data, size_t windowBytes, const std::atomic<bool>& stop)
        : stop_(stop), windowBytes_(windowBytes) {
        if (data.bytes) {
            bytes_ = reinterpret_cast<const uint8_t*>(data.bytes->data());
            size_ = int64_t(data.bytes->size());
            windowEnd_ = size_;
            return;
        }
        file_ = ::open(data.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file_ < 0) {
            failed_ = true;
            return;
        }
        const off_t end = ::lseek(file_, 0, SEEK_END);
        size_ = end < 0 ? 0 : int64_t(end);
        failed_ = end < 0;
        buffer_.resize(windowBytes_);
    }
    ~ByteWindow() {
        if (file_ >= 0)
            ::close(file_);
    }
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    int64_t size() const { return size_; }
    bool failed() const { return failed_; }

    // `count` bytes at `position` (at most kLookBytes), or null past the end of the data, on
    // a read error or once `stop` is set.
    const uint8_t* at(int64_t position, int64_t count) {
        if (position < 0 || position + count > size_ || failed_)
            return nullptr;
        if (position < windowStart_ || position + count > windowEnd_) {
            if (stop_.load(std::memory_order_relaxed) || !fill(position)) {
                failed_ = true;
                return nullptr;
            }
        }
        return (bytes_ ? bytes_ : buffer_.data()) + (position - windowStart_);
    }

    static constexpr int64_t kLookBytes = 16;

private:
    bool fill(int64_t position) {
        if (bytes_) // all of it is there
            return false;
        const auto want = size_t(std::min<int64_t>(int64_t(windowBytes_), size_ - position));
        size_t got = 0;
        while (got < want) {
            const ssize_t read =
                ::pread(file_, buffer_.data() + got, want - got, off_t(position) + off_t(got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return false; // an error, or the file shrank under us
            got += size_t(read);
        }
        windowStart_ = position;
        windowEnd_ = position + int64_t(got);
        return true;
    }

    const std::atomic<bool>& stop_;
    const size_t windowBytes_;
    const uint8_t* bytes_ = nullptr;
    int file_ = -1;
    std::vector<uint8_t> buffer_;
    int64_t size_ = 0;
    int64_t windowStart_ = 0, windowEnd_ = 0;
    bool failed_ = false;
};

struct Frame {
    int32_t bytes = 0;
    int32_t samples = 0;
    int32_t sampleRate = 0;
    int32_t kind = 0; // what must not change between frames (layer, version)
};

// An MPEG audio frame header as FFmpeg's parser accepts it: free format (bit rate index 0)
// is not, so such frames are junk to it, and to us.
bool MpegFrame(const uint8_t* h, Frame* frame) {
    const uint32_t header = (uint32_t(h[0]) << 24) | (uint32_t(h[1]) << 16) | (uint32_t(h[2]) << 8) | h[3];
    if ((header & 0xFFE00000u) != 0xFFE00000u)
        return false;
    const int version = int(header >> 19) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
    const int layerBits = int(header >> 17) & 3;
    const int bitrateIndex = int(header >> 12) & 15;
    const int rateIndex = int(header >> 10) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 15 || bitrateIndex == 0 || rateIndex == 3)
        return false;
    static constexpr int kRates[3] = {44100, 48000, 32000};
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    const int lsf = version == 3 ? 0 : 1; // the lower sampling frequencies of MPEG-2 and 2.5
    const int layer = 4 - layerBits;
    const int rate = kRates[rateIndex] >> (version == 0 ? 2 : lsf);
    const int bitrate = kBitrates[lsf][layer - 1][bitrateIndex] * 1000;
    const int padding = int(header >> 9) & 1;
    switch (layer) {
    case 1:
        frame->bytes = (bitrate * 12 / rate + padding) * 4;
        frame->samples = 384;
        break;
    case 2:
        frame->bytes = bitrate * 144 / rate + padding;
        frame->samples = 1152;
        break;
    default:
        frame->bytes = bitrate * 144 / (rate << lsf) + padding;
        frame->samples = lsf ? 576 : 1152;
        break;
    }
    frame->sampleRate = rate;
    frame->kind = version * 4 + layer;
    return frame->bytes >= 4;
}

// An ADTS header as FFmpeg's parser accepts it.
bool AdtsFrame(const uint8_t* h, Frame* frame) {
    static constexpr int kRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                       16000, 12000, 11025, 8000,  7350,  0,     0,     0};
    if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0)
        return false;
    const int rate = kRates[(h[2] >> 2) & 15];
    const int bytes = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
    constexpr int kHeaderBytes = 7;
    if (rate == 0 || bytes < kHeaderBytes)
        return false;
    frame->bytes = bytes;
    frame->samples = ((h[6] & 3) + 1) * 1024;
    frame->sampleRate = rate;
    frame->kind = 0;
    return true;
}

// Reads a whole stream a megabyte at a time, a few packets a few kilobytes at a time.
constexpr size_t kScanWindowBytes = size_t(1) << 20;
constexpr size_t kStepWindowBytes = size_t(1) << 16;

// ScanRawFrames, ending after `maxPackets` packets.
RawScan Scan(ByteWindow& window, RawAudioFormat format, int64_t start, int64_t maxPackets,
             const std::function<void(const RawPacket&)>& packet) {
    RawScan scan;
    const int64_t size = window.size();
    constexpr int64_t kHeaderBytes = 7; // enough for either header
    Frame first;
    int64_t position = start;
    while (position < size && scan.packets < maxPackets) {
        // FFmpeg's MPEG parser takes the bytes before the next header into the packet that
        // header starts; the ADTS demuxer would resync instead, which we leave to FFmpeg.
        int64_t header = position;
        Frame frame;
        for (;; ++header) {
            const uint8_t* bytes = window.at(header, format == RawAudioFormat::kAdts ? kHeaderBytes : 4);
            if (!bytes) {
                if (window.failed())
                    return scan;
                scan.complete = true; // junk or a partial header up to the end
                return scan;
            }
            if (format == RawAudioFormat::kAdts ? AdtsFrame(bytes, &frame) : MpegFrame(bytes, &frame))
                break;
            if (format == RawAudioFormat::kAdts)
                return scan;
        }
        if (scan.packets == 0)
            first = frame;
        else if (frame.kind != first.kind || frame.sampleRate != first.sampleRate ||
                 frame.samples != first.samples)
            return scan;
        const int64_t end = header + frame.bytes;
        if (end > size) { // the last frame was cut
            scan.complete = true;
            return scan;
        }
        packet(RawPacket{position, int32_t(end - position), frame.samples, frame.sampleRate, size});
        ++scan.packets;
        scan.endPosition = end;
        position = end;
    }
    scan.complete = !window.failed();
    return scan;
}

} // namespace

RawScan ScanRawFrames(const ContainerData& data, RawAudioFormat format, int64_t start,
                      const std::atomic<bool>& stop, const std::function<void(const RawPacket&)>& packet) {
    ByteWindow window(data, kScanWindowBytes, stop);
    return Scan(window, format, start, INT64_MAX, packet);
}

void RawFrameIndex::add(const RawPacket& packet) {
    if (packets_++ % kStride != 0)
        return;
    if (segments_.empty() || packet.position - segments_.back().base > int64_t(UINT32_MAX))
        segments_.push_back(Segment{int64_t(offsets_.size()), packet.position});
    offsets_.push_back(uint32_t(packet.position - segments_.back().base));
}

void RawFrameIndex::trim() {
    offsets_.shrink_to_fit();
    segments_.shrink_to_fit();
}

int64_t RawFrameIndex::position(int64_t packet, const std::atomic<bool>& stop) const {
    if (packet < 0 || packet >= packets_)
        return -1;
    const auto kept = int64_t(packet / kStride);
    const auto segment =
        std::prev(std::upper_bound(segments_.begin(), segments_.end(), kept,
                                   [](int64_t k, const Segment& s) { return k < s.firstKept; }));
    const int64_t from = segment->base + offsets_[size_t(kept)];
    const int64_t steps = packet - kept * kStride;
    if (steps == 0)
        return from;
    // The packets from the kept one on, as the whole scan found them.
    int64_t at = -1;
    ByteWindow window(data_, kStepWindowBytes, stop);
    const RawScan scan =
        Scan(window, format_, from, steps + 1, [&](const RawPacket& found) { at = found.position; });
    return scan.packets == steps + 1 ? at : -1;
}

} // namespace platform::media
