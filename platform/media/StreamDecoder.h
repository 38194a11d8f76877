#pragma once
// Decodes one sound stream of a container from any frame on, giving exactly the frames a
// decode from the start gives there: a seek lands on a packet far enough before the frame
// asked for that the decoder's state (overlap, bit reservoir, priming) is rebuilt by then,
// and every decoded frame is placed by its time stamp. Frames are counted from the first
// frame a decode from the start delivers (encoder delay and edit lists already applied).
// One thread at a time; a decode worker's.
#include "media/AudioStreamDecoder.h"
#include "media/Demuxer.h"
#include "media/RawFrameIndex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct AVPacket;
struct AVStream;

namespace platform::media {

class StreamDecoder {
public:
    // Opens its own demuxer on `data` and a decoder for stream `streamIndex` (Demuxer.h's
    // errors; kNoMovieFound when the stream cannot be decoded or folded to stereo), and finds the stream's
    // exact length: from an MP3's first frame where it says it, by decoding the tail where
    // the container says roughly where it ends and seeks exactly (or the frame headers of a
    // raw stream say it), else by reading the packets once. Every seek then lands at once.
    // `stop` is polled: kIOErr when it is set before the length is known.
    // `opened`: the data's demuxer, opened already (a probe's), used instead of a new one.
    static int32_t Open(const ContainerData& data, int streamIndex, const std::atomic<bool>& stop,
                        std::unique_ptr<StreamDecoder>* out, std::unique_ptr<Demuxer> opened = nullptr);
    // The same without reading the packets first, for a reader that decodes in order from
    // the start only: `frames` is the stream's length, as Open found it.
    static int32_t OpenFromStart(const ContainerData& data, int streamIndex, int64_t frames,
                                 const std::atomic<bool>& stop, std::unique_ptr<StreamDecoder>* out);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    int32_t channels() const { return decoder_.channels(); }
    int32_t sampleRate() const { return decoder_.sampleRate(); }
    int64_t frames() const { return frames_; } // the stream's exact length

    // Finds the packets an open left for later (an MP3 whose tag says its length opens
    // without them; until then a far seek reads up to its target first): a few tens of
    // milliseconds of reading for an hour. False when `stop` ended it; then again later.
    bool indexRest(const std::atomic<bool>& stop);

    // Makes every read of the file fail from now on, so that a seek or index in progress on
    // the decoder's thread ends within one read. Any thread; the decoder is then done.
    void interrupt() { interrupted_.store(true, std::memory_order_relaxed); }

    // Frames [first, first + count) into out[0 .. channels() - 1]; silence past the end.
    // False, with silence for what is missing, when the data ended early (the file was cut
    // or changed) or `stop` was set.
    bool decode(int64_t first, int64_t count, float* const* out, const std::atomic<bool>& stop);

private:
    StreamDecoder() = default;
    // Open, its demuxer's reads also ending once `stop` is set.
    static int32_t OpenUntil(const ContainerData& data, int streamIndex, const std::atomic<bool>& stop,
                             std::unique_ptr<StreamDecoder>* out, std::unique_ptr<Demuxer> opened);
    // Chooses the stream and makes its decoder.
    bool prepare(int streamIndex);
    // Decodes from the start until frame 0 is placed; the decoder then reads on from there.
    // `fresh`: the demuxer has read no packet yet.
    bool findOrigin(bool fresh);
    // Where the stream ends by its container's header, in the stream's time base: false when
    // the header does not say or a seek to there would not land on exact time stamps.
    bool headerEnd(int64_t* endStamp) const;
    // Reads every packet once (FFmpeg indexes them): where the last one ends, in the
    // stream's time base.
    int64_t readAllPackets(const std::atomic<bool>& stop);
    // A raw stream's packets from their frame headers, into rawIndex_: true when they reach
    // the end of the data; `endStamp`: where the last one found ends (the last one's start
    // when the scan stopped early).
    bool indexRawFrames(const ContainerData& data, RawAudioFormat format, const std::atomic<bool>& stop,
                        int64_t* endStamp);
    // Gives FFmpeg's index the packet of rawIndex_ that `stamp` falls in (the last one found
    // past them), so that a seek to `stamp` lands on it at once.
    void markRawPacket(int64_t stamp);
    // Reads every packet from the one stamped `stamp` on: where the last one ends.
    int64_t readOnFrom(int64_t stamp, const std::atomic<bool>& stop);
    // The exact length: the stream decoded from shortly before `endStamp` to its last frame.
    bool measureTail(int64_t endStamp, const std::atomic<bool>& stop);
    // Positions the decoder so that frame `frame` is the next or a later one it delivers.
    bool seekTo(int64_t frame, const std::atomic<bool>& stop);
    bool seekToTimestamp(int64_t frame);
    // Decodes the next packet; false at the end of the stream.
    bool decodeNext();
    // Sets pendingStart_ once a frame of the planes carries a time stamp.
    void placePending();
    int64_t framesOf(int64_t stamp) const; // stream time base -> frames since the origin
    int64_t stampOf(int64_t frame) const;  // the reverse

    std::atomic<bool> interrupted_{false}; // before the demuxers, which read it
    std::unique_ptr<Demuxer> demuxer_;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    AudioStreamDecoder decoder_;
    int64_t origin_ = 0;  // frames (at the sample rate) of the first frame's time stamp
    int64_t preroll_ = 0; // frames decoded before a seek's target and thrown away
    int64_t frames_ = 0;
    int64_t endEstimate_ = INT64_MAX;         // frames: where the last packet ends, by its stamp
    int64_t tailFrames_ = 0;                  // a seek into the last this many frames starts before them
    bool positioned_ = false;                 // the decoder reads on from where it was placed (else: seek)
    bool placed_ = false;                     // pendingStart_ is known
    bool ended_ = false;                      // the demuxer has no more packets
    int64_t pendingStart_ = 0;                // frame number of the decoder's plane index 0
    int64_t firstPosition_ = -1;              // byte position of the stream's first packet
    int64_t firstStamp_ = 0;                  // its time stamp
    std::optional<ContainerData> unindexed_;  // set: the packets are still to be found
    std::unique_ptr<RawFrameIndex> rawIndex_; // a raw stream's packets, once found
    int64_t packetStamps_ = 0;                // the duration of each, in the stream's time base
};

} // namespace platform::media
