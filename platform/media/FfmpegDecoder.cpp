#include "media/FfmpegDecoder.h"

#include "audio/Status.h"
#include "fourcc/FourCC.h"
#include "media/AudioStreamDecoder.h"
#include "media/MemoryIO.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace platform::media {

namespace {

struct MediaKind {
    AVMediaType type;
    uint32_t mediaType;
};
constexpr MediaKind kMediaKinds[] = {
    {AVMEDIA_TYPE_AUDIO, FourCC("soun")},
    {AVMEDIA_TYPE_VIDEO, FourCC("vide")},
    {AVMEDIA_TYPE_SUBTITLE, FourCC("sbtl")},
};

// Sample-description formats of containers that carry none of their own.
struct CodecFormat {
    AVCodecID codec;
    uint32_t format;
};
constexpr CodecFormat kCodecFormats[] = {
    {AV_CODEC_ID_PCM_S16LE, FourCC("sowt")}, {AV_CODEC_ID_PCM_S16BE, FourCC("twos")},
    {AV_CODEC_ID_PCM_S8, FourCC("twos")},    {AV_CODEC_ID_PCM_U8, FourCC("raw ")},
    {AV_CODEC_ID_PCM_S24LE, FourCC("in24")}, {AV_CODEC_ID_PCM_S24BE, FourCC("in24")},
    {AV_CODEC_ID_PCM_S32LE, FourCC("in32")}, {AV_CODEC_ID_PCM_S32BE, FourCC("in32")},
    {AV_CODEC_ID_PCM_F32LE, FourCC("fl32")}, {AV_CODEC_ID_PCM_F32BE, FourCC("fl32")},
    {AV_CODEC_ID_PCM_F64LE, FourCC("fl64")}, {AV_CODEC_ID_PCM_F64BE, FourCC("fl64")},
    {AV_CODEC_ID_MP3, FourCC(".mp3")},       {AV_CODEC_ID_AAC, FourCC("mp4a")},
    {AV_CODEC_ID_ALAC, FourCC("alac")},      {AV_CODEC_ID_FLAC, FourCC("flac")},
    {AV_CODEC_ID_VORBIS, FourCC("XiVs")},
};

// Sample descriptions whose audio is encrypted: the track is kept (its duration counts)
// but not decoded.
constexpr uint32_t kProtectedFormats[] = {FourCC("drms")};

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// FFmpeg's codec tags pack the first character lowest; ours pack it highest.
uint32_t FourCCFromCodecTag(uint32_t tag) {
    return ((tag & 0xFF) << 24) | (((tag >> 8) & 0xFF) << 16) | (((tag >> 16) & 0xFF) << 8) | (tag >> 24);
}

// The QuickTime family of containers keeps each track's sample description, tag and all.
bool HasSampleDescriptions(const AVFormatContext& context) {
    return std::string_view(context.iformat->name).starts_with("mov");
}

uint32_t FormatCode(const AVFormatContext& context, const AVCodecParameters& codec) {
    if (HasSampleDescriptions(context) && codec.codec_tag != 0)
        return FourCCFromCodecTag(codec.codec_tag);
    for (const auto& entry : kCodecFormats)
        if (entry.codec == codec.codec_id)
            return entry.format;
    return 0;
}

std::optional<uint32_t> MediaTypeOf(const AVStream& stream) {
    if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC)
        return std::nullopt; // cover art is the file's metadata, not a track
    for (const auto& kind : kMediaKinds)
        if (kind.type == stream.codecpar->codec_type)
            return kind.mediaType;
    return std::nullopt;
}

// The stream's length in units of `scale`, 0 when the container does not say.
int64_t ContainerDuration(const AVFormatContext& context, const AVStream& stream, int scale) {
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return av_rescale_q(stream.duration, stream.time_base, AVRational{1, scale});
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0)
        return av_rescale_q(context.duration, AVRational{1, AV_TIME_BASE}, AVRational{1, scale});
    return 0;
}

int32_t StatusOfOpenError(int error) {
    switch (error) {
    case AVERROR(ENOENT):
    case AVERROR(ENOTDIR):
        return status::kFileNotFound;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return status::kPermissionErr;
    case AVERROR(ENOMEM):
        return status::kMemFullErr;
    default:
        return status::kNoMovieFound;
    }
}

void QuietFFmpeg() {
    // Damaged frames are skipped and reported by status; FFmpeg's own lines would only
    // clutter the console log.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

struct SoundStream {
    int index;
    size_t entry; // in DecodedSource::streams
    std::unique_ptr<AudioStreamDecoder> decoder;
};

int32_t Open(const DataRef& ref, MemoryIO* memory, FormatContext* out) {
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return status::kMemFullErr;
    std::string url;
    if (memory) {
        if (!memory->context()) {
            avformat_free_context(context);
            return status::kMemFullErr;
        }
        context->pb = memory->context();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        url = ref.fileNameHint; // its extension helps the probe
    } else {
        url = "file:" + ref.path; // never a protocol named by the path itself
    }
    // A playlist or reference file may name further URLs; only local files may be opened,
    // so that a track never makes the program reach out to the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return StatusOfOpenError(opened); // FFmpeg freed the context
    out->reset(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return status::kNoMovieFound;
    return status::kNoErr;
}

void DescribeStreams(const AVFormatContext& context, DecodedSource* source, std::vector<SoundStream>* sound) {
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        const auto mediaType = MediaTypeOf(stream);
        if (!mediaType)
            continue;
        DecodedStream entry;
        entry.mediaType = *mediaType;
        entry.enabled = !HasSampleDescriptions(context) || (stream.disposition & AV_DISPOSITION_DEFAULT);
        entry.formatCode = FormatCode(context, *stream.codecpar);
        const bool isSound = stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        const int rate = stream.codecpar->sample_rate;
        entry.timeScale =
            isSound && rate > 0 ? rate : (stream.time_base.num == 1 ? stream.time_base.den : 1000);
        entry.duration = ContainerDuration(context, stream, entry.timeScale);
        if (isSound) {
            entry.layout = LayoutForChannels(uint32_t(std::max(stream.codecpar->ch_layout.nb_channels, 0)),
                                             stream.codecpar->ch_layout.order == AV_CHANNEL_ORDER_NATIVE
                                                 ? stream.codecpar->ch_layout.u.mask
                                                 : 0);
            const bool isProtected = std::find(std::begin(kProtectedFormats), std::end(kProtectedFormats),
                                               entry.formatCode) != std::end(kProtectedFormats);
            auto decoder = std::make_unique<AudioStreamDecoder>();
            const int64_t expected = entry.duration + entry.duration / 64 + 4096;
            if (!isProtected && decoder->open(stream, expected))
                sound->push_back({int(i), source->streams.size(), std::move(decoder)});
        }
        source->streams.push_back(std::move(entry));
    }
}

} // namespace

int32_t DecodeContainer(const DataRef& ref, DecodedSource* out) {
    QuietFFmpeg();
    std::optional<MemoryIO> memory;
    if (ref.kind == DataRef::Kind::Memory) {
        if (!ref.bytes || ref.size == 0)
            return status::kParamErr;
        memory.emplace(ref.bytes, ref.size);
    }
    FormatContext context;
    if (const int32_t err = Open(ref, memory ? &*memory : nullptr, &context))
        return err;

    DecodedSource source;
    std::vector<SoundStream> sound;
    DescribeStreams(*context, &source, &sound);
    // Streams no one decodes are dropped by the demuxer before they cost anything.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = AVDISCARD_ALL;
    for (const auto& s : sound)
        context->streams[s.index]->discard = AVDISCARD_DEFAULT;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return status::kMemFullErr;
    // A read error mid-file ends the track where it broke, as a truncated file does.
    while (!sound.empty() && av_read_frame(context.get(), packet.get()) >= 0) {
        for (auto& s : sound)
            if (s.index == packet->stream_index)
                s.decoder->decode(packet.get());
        av_packet_unref(packet.get());
    }
    for (auto& s : sound) {
        DecodedStream& entry = source.streams[s.entry];
        entry.pcm = s.decoder->finish();
        if (s.decoder->outOfMemory())
            return status::kMemFullErr;
        entry.timeScale = entry.pcm.sampleRate();
        entry.duration = entry.pcm.frames();
        s.decoder.reset(); // free the codec before the next stream's planes are final
    }
    *out = std::move(source);
    return status::kNoErr;
}

} // namespace platform::media
