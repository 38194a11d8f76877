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

} // namespace platform::media
