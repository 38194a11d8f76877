#pragma once
// Decodes the packets of one audio stream into planar float at the stream's own sample
// rate and channel count, appending to planes reserved for the whole track.
#include "media/PcmBuffer.h"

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

    // False when FFmpeg has no decoder for the stream or refuses to open it.
    // `expectedFrames` (0 when unknown) sizes the planes once, so that they never grow.
    bool open(const AVStream& stream, int64_t expectedFrames);
    // Decodes one packet, or drains the decoder when `packet` is null. A packet the
    // decoder rejects is skipped: a damaged frame must not cost the rest of the track.
    void decode(const AVPacket* packet);
    // The decoded audio; the decoder is spent afterwards.
    PcmBuffer finish();

    int32_t sampleRate() const { return sampleRate_; }
    // True once memory ran out: the audio is incomplete and must not be used.
    bool outOfMemory() const { return outOfMemory_; }

private:
    void receiveFrames();
    void append(const AVFrame& frame);
    bool convert(const AVFrame& frame);
    bool configureConverter(const AVFrame& frame);
    // Room for `frames` more frames after those written, or null when memory ran out.
    float* const* tail(int64_t frames);

    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVSampleFormat converterFormat_ = AV_SAMPLE_FMT_NONE;
    AVChannelLayout converterLayout_{};
    int converterRate_ = 0;
    int32_t channels_ = 0;
    int32_t sampleRate_ = 0;
    int64_t frames_ = 0; // frames written to the planes
    bool outOfMemory_ = false;
    std::vector<FloatPlane> planes_;
    std::vector<float*> tailPointers_;
};

} // namespace platform::media
