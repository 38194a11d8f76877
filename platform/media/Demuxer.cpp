#include "media/Demuxer.h"

#include "fourcc/FourCC.h"
#include "platform/audio/Status.h"

#include <algorithm>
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

// The demuxers of the audio containers a music library holds. Playlists, concatenation
// scripts, HLS and DASH name other files or addresses: a track never opens them.
constexpr const char* kAudioDemuxers = "mp3,mov,mp4,m4a,aac,wav,aiff,flac,ogg";

} // namespace

int32_t Demuxer::Open(const ContainerData& data, std::unique_ptr<Demuxer>* out,
                      const std::atomic<bool>* interrupt, const std::atomic<bool>* alsoInterrupt) {
    QuietFFmpeg();
    std::unique_ptr<Demuxer> demuxer(new Demuxer);
    if (!interrupt)
        std::swap(interrupt, alsoInterrupt);
    demuxer->interrupts_[0] = interrupt;
    demuxer->interrupts_[1] = alsoInterrupt;
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return status::kMemFullErr;
    std::string url;
    if (data.bytes) {
        demuxer->bytes_ = data.bytes;
        demuxer->memory_.emplace(reinterpret_cast<const uint8_t*>(data.bytes->data()), data.bytes->size(),
                                 interrupt);
        if (!demuxer->memory_->context()) {
            avformat_free_context(context);
            return status::kMemFullErr;
        }
        context->pb = demuxer->memory_->context();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        url = data.fileNameHint; // its extension helps the probe
    } else {
        url = "file:" + data.path; // never a protocol named by the path itself
    }
    // FFmpeg's file reads copy the callback when the file is opened: it is there even
    // without flags, which setInterrupts may give later.
    context->interrupt_callback.callback = [](void* opened) {
        for (const std::atomic<bool>* flag : static_cast<Demuxer*>(opened)->interrupts_)
            if (flag && flag->load(std::memory_order_relaxed))
                return 1;
        return 0;
    };
    context->interrupt_callback.opaque = demuxer.get();
    // Only local files may be opened and only audio containers read, so that a track never
    // makes the program reach out to the network or to files it does not name.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kAudioDemuxers, 0);
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return StatusOfOpenError(opened); // FFmpeg freed the context
    demuxer->context_ = context;
    if (avformat_find_stream_info(context, nullptr) < 0)
        return status::kNoMovieFound;
    *out = std::move(demuxer);
    return status::kNoErr;
}

void Demuxer::setInterrupts(const std::atomic<bool>* interrupt, const std::atomic<bool>* alsoInterrupt) {
    interrupts_[0] = interrupt;
    interrupts_[1] = alsoInterrupt;
    if (memory_)
        memory_->setInterrupt(interrupt);
}

Demuxer::~Demuxer() {
    avformat_close_input(&context_);
}

std::vector<ContainerStream> Demuxer::streams() const {
    std::vector<ContainerStream> result;
    const AVFormatContext& context = *context_;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        const auto mediaType = MediaTypeOf(stream);
        if (!mediaType)
            continue;
        ContainerStream entry;
        entry.index = int(i);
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
            entry.decodable = !isProtected && avcodec_find_decoder(stream.codecpar->codec_id) != nullptr;
        }
        result.push_back(entry);
    }
    return result;
}

} // namespace platform::media
