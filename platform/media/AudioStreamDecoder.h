#pragma once
// Decodes the packets of one audio stream into planar float at the stream's own sample
// rate and channel count (a stream wider than stereo folded down to stereo), appending to
// planes that the caller empties as it takes frames. Every frame is placed by its time
// stamp: a frame the decoder lost (a packet it refused, junk read as a frame) leaves silence
// as long as itself, so the frames after it stand where a decode that starts after it, from
// a seek, puts them.
#include "media/FloatPlane.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace platform::media {

class AudioStreamDecoder {
public:
    AudioStreamDecoder() = default;
    ~AudioStreamDecoder();
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    // False when FFmpeg has no decoder for the stream or refuses to open it, or when no fold
    // to stereo takes its channels (StereoFold.h).
    bool open(const AVStream& stream);
    // Decodes one packet, or drains the decoder when `packet` is null. A packet the
    // decoder rejects is skipped: a damaged frame must not cost the rest of the track.
    void decode(const AVPacket* packet);
    // Forgets everything decoded and the decoder's state, for a new start after a seek.
    // False when the decoder could not be made again as it was.
    bool flush();

    // The frames decoded since the last discard() or flush(), one plane per channel.
    int64_t frames() const { return frames_; }
    const float* plane(int32_t channel) const { return planes_[size_t(channel)].data(); }
    // Empties the planes (keeping their memory).
    void discard();
    // The first of those frames that carried a time stamp: its index in the planes and its
    // stamp in the stream's time base; false when none did.
    bool stamped(int64_t* frameIndex, int64_t* stamp) const;

    // The channels it delivers: the stream's, or two for a stream of more.
    int32_t channels() const { return channels_; }
    int32_t sampleRate() const { return sampleRate_; }
    // True once memory ran out: the audio is incomplete and must not be used.
    bool outOfMemory() const { return outOfMemory_; }

private:
    bool openCodec();
    void receiveFrames();
    // Silence for the frames lost before `frame`, by its stamp against the first one placed.
    void placeByStamp(const AVFrame& frame, int64_t stamp);
    void append(const AVFrame& frame);
    void appendSilence(int64_t frames);
    bool convert(const AVFrame& frame);
    bool configureConverter(const AVFrame& frame);
    // True when frames of `channels` channels are folded to the two delivered (StereoFold.h).
    bool folds(int32_t channels) const { return channels_ == 2 && channels > 2; }
    // Makes a converter of the frame's sample format and rate with the standard remix, if any:
    // the same channels, or one channel from more, or more from one.
    bool convertsAlike(const AVFrame& frame);
    // Room for `frames` more frames after those written, or null when memory ran out.
    float* const* tail(int64_t frames);

    const AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVSampleFormat converterFormat_ = AV_SAMPLE_FMT_NONE;
    AVChannelLayout converterLayout_{};
    int converterRate_ = 0;
    int32_t sourceChannels_ = 0; // the stream's own
    int32_t channels_ = 0;       // delivered
    int32_t sampleRate_ = 0;
    int64_t frames_ = 0;       // frames written to the planes
    int64_t discarded_ = 0;    // frames discarded from the planes since the last flush
    int64_t anchorFrame_ = -1; // frames since the last flush before the frame stamps count from (-1: none)
    int64_t anchorStamp_ = 0;  // that frame's stamp
    int64_t stampIndex_ = -1;  // see stamped(); -1: none yet
    int64_t stamp_ = 0;        // in the stream's time base
    bool outOfMemory_ = false;
    std::vector<FloatPlane> planes_;
    std::vector<float*> tailPointers_;
};

} // namespace platform::media
