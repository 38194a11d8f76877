/*
 * Decodes a file's first-choice audio stream with libavformat and libavcodec, and keeps nothing
 * but a count of the samples. Decode feeds packets one at a time and calls Drain after each, so
 * the decoder's output is emptied before more input arrives. Both public functions are that same
 * loop with a different frame limit.
 */
#include "support/FfmpegDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>

namespace testsupport {

namespace {

// The FFmpeg free functions take the address of a pointer; each deleter passes that of its own
// parameter.
struct CloseInput {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Takes every frame the decoder has ready, counting their samples into `decoded`.
bool Drain(AVCodecContext* codec, AVFrame* frame, int64_t& decoded) {
    for (;;) {
        const int received = avcodec_receive_frame(codec, frame);
        // Either the decoder needs another packet or it has been flushed to its end; neither is an
        // error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        decoded += frame->nb_samples;
        av_frame_unref(frame);
    }
}

// Decodes the first audio stream until `frames` frames are out or it ends.
bool Decode(const std::string& file, int64_t frames) {
    // FFmpeg's notes on the console off, as the program has them.
    av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) != 0)
        return false;
    // Ownership starts only after a successful open, because avformat_open_input frees the context
    // itself when it fails.
    const std::unique_ptr<AVFormatContext, CloseInput> input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0)
        return false;
    const std::unique_ptr<AVCodecContext, FreeCodec> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return false;
    const std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
    int64_t decoded = 0;
    // The limit is checked between packets, so the count can pass `frames` by part of a packet's
    // output.
    while (decoded < frames && av_read_frame(input.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream;
        // Packets of other streams count as sent, and the Drain that follows simply finds nothing
        // new.
        const bool sent = !ours || avcodec_send_packet(codec.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!sent || !Drain(codec.get(), frame.get(), decoded))
            return false;
    }
    if (decoded >= frames)
        return true;
    // A null packet switches the decoder to flushing, which releases frames it held back for
    // delay. A file shorter than `frames` still succeeds.
    avcodec_send_packet(codec.get(), nullptr); // what the decoder still holds
    return Drain(codec.get(), frame.get(), decoded);
}

} // namespace

bool FfmpegDecodeWhole(const std::string& file) {
    // A limit no file reaches, so decoding runs to the end of the stream and through the flush.
    return Decode(file, INT64_MAX);
}

bool FfmpegDecodeOpening(const std::string& file, int64_t frames) {
    return Decode(file, frames);
}

} // namespace testsupport
