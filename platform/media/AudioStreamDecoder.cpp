#include "media/AudioStreamDecoder.h"

#include "media/StereoFold.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace platform::media {

namespace {
// A frame stamped further than this from where the frames before it end follows a break in
// the stamps (a stream chained after another), not lost frames: it is placed straight after them.
constexpr int64_t kMaxLostFrames = 1 << 20;
// A source wider than stereo (5.1, 7.1) is folded to two channels here (StereoFold.h), before
// any deck sees it: the decks route two channels, and a centre channel (where a concert's
// vocals sit) would otherwise be lost.
constexpr int32_t kMaxDecodedChannels = 2;
} // namespace

AudioStreamDecoder::~AudioStreamDecoder() {
    swr_free(&converter_);
    av_channel_layout_uninit(&converterLayout_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
}

bool AudioStreamDecoder::open(const AVStream& stream) {
    stream_ = &stream;
    return openCodec();
}

bool AudioStreamDecoder::openCodec() {
    avcodec_free_context(&codec_);
    swr_free(&converter_); // made again, with nothing left inside from before
    av_channel_layout_uninit(&converterLayout_);
    const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!decoder)
        return false;
    codec_ = avcodec_alloc_context3(decoder);
    if (!frame_)
        frame_ = av_frame_alloc();
    if (!codec_ || !frame_ || avcodec_parameters_to_context(codec_, stream_->codecpar) < 0)
        return false;
    codec_->thread_count = 0; // as many threads as the decoder can use
    codec_->pkt_timebase = stream_->time_base;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    sourceChannels_ = codec_->ch_layout.nb_channels;
    channels_ = std::min(sourceChannels_, kMaxDecodedChannels);
    sampleRate_ = codec_->sample_rate;
    if (channels_ <= 0 || sampleRate_ <= 0)
        return false;
    planes_.resize(size_t(channels_));
    tailPointers_.resize(size_t(channels_));
    // The fold is made now, so that a source no fold can take is refused as it is opened
    // rather than played as silence. A decoder that names its sample format only with its
    // first frame is tried with planar float; its frames then make their own converter.
    if (folds(sourceChannels_)) {
        const auto format =
            codec_->sample_fmt != AV_SAMPLE_FMT_NONE ? codec_->sample_fmt : AV_SAMPLE_FMT_FLTP;
        converter_ = NewStereoFold(codec_->ch_layout, format, sampleRate_, sampleRate_);
        if (!converter_)
            return false;
        converterFormat_ = format;
        converterRate_ = sampleRate_;
        av_channel_layout_copy(&converterLayout_, &codec_->ch_layout);
    }
    return true;
}

void AudioStreamDecoder::decode(const AVPacket* packet) {
    const int sent = avcodec_send_packet(codec_, packet);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return;
    receiveFrames();
}

void AudioStreamDecoder::receiveFrames() {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        if (received < 0)
            continue; // a damaged frame; the decoder goes on with the next
        const int64_t stamp = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
        if (stamp != AV_NOPTS_VALUE && frame_->nb_samples > 0)
            placeByStamp(*frame_, stamp);
        const int64_t before = frames_;
        append(*frame_);
        if (stampIndex_ < 0 && stamp != AV_NOPTS_VALUE && frames_ > before) {
            stampIndex_ = before;
            stamp_ = stamp;
        }
        av_frame_unref(frame_);
    }
}

void AudioStreamDecoder::placeByStamp(const AVFrame& frame, int64_t stamp) {
    const int64_t delivered = discarded_ + frames_;
    if (frame.sample_rate != sampleRate_) { // resampled: its frames come out later than stamped
        anchorFrame_ = -1;
        return;
    }
    if (anchorFrame_ >= 0) {
        const int64_t due = anchorFrame_ + av_rescale_q_rnd(stamp - anchorStamp_, stream_->time_base,
                                                            AVRational{1, sampleRate_}, AV_ROUND_NEAR_INF);
        const int64_t lost = due - delivered;
        // Stamps are exact to a tick of their time base, which may be longer than a frame.
        const int64_t slack =
            1 + av_rescale_q_rnd(1, stream_->time_base, AVRational{1, sampleRate_}, AV_ROUND_UP);
        if (lost > slack && lost <= kMaxLostFrames)
            appendSilence(lost);
        if (std::abs(lost) <= kMaxLostFrames)
            return;
    }
    anchorFrame_ = delivered;
    anchorStamp_ = stamp;
}

void AudioStreamDecoder::appendSilence(int64_t frames) {
    float* const* out = tail(frames);
    if (!out)
        return;
    for (int32_t c = 0; c < channels_; ++c)
        std::fill(out[c], out[c] + frames, 0.0f);
    frames_ += frames;
}

float* const* AudioStreamDecoder::tail(int64_t frames) {
    for (size_t c = 0; c < planes_.size() && !outOfMemory_; ++c) {
        outOfMemory_ = !planes_[c].resize(size_t(frames_ + frames));
        tailPointers_[c] = planes_[c].data() + frames_;
    }
    return outOfMemory_ ? nullptr : tailPointers_.data();
}

void AudioStreamDecoder::append(const AVFrame& frame) {
    if (frame.nb_samples <= 0)
        return;
    // Planar float at the stream's rate and channel count is what MP3, AAC and Vorbis
    // decoders give: copy the planes straight in. Anything else goes through swresample.
    const bool direct = frame.format == AV_SAMPLE_FMT_FLTP && frame.ch_layout.nb_channels == channels_ &&
                        frame.sample_rate == sampleRate_;
    if (!direct) {
        convert(frame);
        return;
    }
    float* const* out = tail(frame.nb_samples);
    if (!out)
        return;
    for (int32_t c = 0; c < channels_; ++c)
        std::memcpy(out[c], frame.extended_data[c], size_t(frame.nb_samples) * sizeof(float));
    frames_ += frame.nb_samples;
}

bool AudioStreamDecoder::configureConverter(const AVFrame& frame) {
    const bool same = converter_ && converterFormat_ == frame.format && converterRate_ == frame.sample_rate &&
                      av_channel_layout_compare(&converterLayout_, &frame.ch_layout) == 0;
    if (same)
        return true;
    swr_free(&converter_);
    av_channel_layout_uninit(&converterLayout_);
    if (folds(frame.ch_layout.nb_channels)) {
        converter_ =
            NewStereoFold(frame.ch_layout, AVSampleFormat(frame.format), frame.sample_rate, sampleRate_);
        if (!converter_)
            return false;
    } else if (!convertsAlike(frame)) {
        return false;
    }
    converterFormat_ = AVSampleFormat(frame.format);
    converterRate_ = frame.sample_rate;
    av_channel_layout_copy(&converterLayout_, &frame.ch_layout);
    return true;
}

bool AudioStreamDecoder::convertsAlike(const AVFrame& frame) {
    AVChannelLayout inLayout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) // the usual layout of that many channels
        av_channel_layout_default(&inLayout, frame.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &frame.ch_layout);
    // Same channels in and out: only the sample format changes, nothing is remixed.
    AVChannelLayout outLayout{};
    if (inLayout.nb_channels != channels_)
        av_channel_layout_default(&outLayout, channels_);
    else
        av_channel_layout_copy(&outLayout, &inLayout);
    const int made = swr_alloc_set_opts2(&converter_, &outLayout, AV_SAMPLE_FMT_FLTP, sampleRate_, &inLayout,
                                         AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    if (made < 0 || swr_init(converter_) < 0) {
        swr_free(&converter_);
        return false;
    }
    return true;
}

bool AudioStreamDecoder::convert(const AVFrame& frame) {
    if (!configureConverter(frame))
        return false;
    const int room = swr_get_out_samples(converter_, frame.nb_samples);
    if (room <= 0)
        return false;
    float* const* out = tail(room);
    if (!out)
        return false;
    const int made = swr_convert(converter_, reinterpret_cast<uint8_t**>(const_cast<float**>(out)), room,
                                 const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    frames_ += std::max(made, 0);
    return made >= 0;
}

bool AudioStreamDecoder::flush() {
    // A decoder made afresh rather than flushed: some keep state a flush leaves (AAC's noise
    // generator), and a decode from the start must equal the first one.
    const int32_t channels = sourceChannels_, rate = sampleRate_;
    const bool reopened = openCodec() && sourceChannels_ == channels && sampleRate_ == rate;
    discard();
    discarded_ = 0;
    anchorFrame_ = -1;
    return reopened;
}

void AudioStreamDecoder::discard() {
    discarded_ += frames_;
    frames_ = 0;
    stampIndex_ = -1;
}

bool AudioStreamDecoder::stamped(int64_t* frameIndex, int64_t* stamp) const {
    if (stampIndex_ < 0)
        return false;
    *frameIndex = stampIndex_;
    *stamp = stamp_;
    return true;
}

} // namespace platform::media
