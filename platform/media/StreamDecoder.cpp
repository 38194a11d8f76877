#include "media/StreamDecoder.h"

#include "media/Mp3GaplessLength.h"
#include "media/RawFrameIndex.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::media {

namespace {

// Frames decoded and thrown away before a seek's target: enough for every codec we read to
// rebuild its state (MP3's bit reservoir reaches back a few frames, AAC and Vorbis overlap
// one frame, FLAC, ALAC and PCM need none).
constexpr int64_t kMinPrerollFrames = 8192;
constexpr int64_t kPrerollCodecFrames = 8;
// A target this few frames ahead of the decoder is decoded through rather than sought.
constexpr int64_t kDecodeThroughFrames = 1 << 16;
// A seek that lands too late is tried again this many times, each four times further back.
constexpr int kSeekTries = 5;
// Ogg stamps the packets of a page from the page's end, which the last page of a stream
// trims: a seek landing in the stream's last seconds starts this far before its end instead.
constexpr int64_t kOggTailSeconds = 10;
// Frames a decoder may hold before any carries a time stamp (none of our formats lacks them).
constexpr int64_t kMaxUnplacedFrames = 1 << 20;
// FFmpeg's own index of a raw stream whose every packet ours finds (it adds each packet it
// reads, a megabyte's worth for an hour played through, by default).
constexpr unsigned kReadIndexBytes = 64 * sizeof(AVIndexEntry);

} // namespace

int32_t StreamDecoder::Open(const ContainerData& data, int streamIndex, const std::atomic<bool>& stop,
                            std::unique_ptr<StreamDecoder>* out, std::unique_ptr<Demuxer> opened) {
    const int32_t err = OpenUntil(data, streamIndex, stop, out, std::move(opened));
    if (err == status::kNoErr)
        (*out)->demuxer_->forgetAlsoInterrupt(); // `stop` is the caller's, for the open only
    return err;
}

int32_t StreamDecoder::OpenUntil(const ContainerData& data, int streamIndex, const std::atomic<bool>& stop,
                                 std::unique_ptr<StreamDecoder>* out, std::unique_ptr<Demuxer> opened) {
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    if (opened) { // a long container's header is parsed once
        decoder->demuxer_ = std::move(opened);
        decoder->demuxer_->setInterrupts(&decoder->interrupted_, &stop);
    } else if (const int32_t err = Demuxer::Open(data, &decoder->demuxer_, &decoder->interrupted_, &stop)) {
        return stop.load() ? status::kIOErr : err;
    }
    if (!decoder->prepare(streamIndex))
        return status::kNoMovieFound;
    // Raw streams (MP3, ADTS) carry no table of their packets: their frame headers are one.
    const std::string_view format = decoder->demuxer_->context()->iformat->name;
    if (format == "mp3" || format == "aac") {
        const bool mp3 = format == "mp3";
        if (!decoder->findOrigin(true))
            return status::kNoMovieFound;
        // An MP3 that says its exact length in its first frame needs no look at its end: it
        // opens at once, its packets found later (indexRest).
        if (int64_t length = 0; mp3 && Mp3GaplessLength(data, &length)) {
            decoder->frames_ = std::min(decoder->frames_, length); // 0 when it has no frame at all
            decoder->unindexed_ = data;
            *out = std::move(decoder);
            return status::kNoErr;
        }
        int64_t endStamp = 0;
        const bool whole = decoder->indexRawFrames(
            data, mp3 ? RawAudioFormat::kMpegAudio : RawAudioFormat::kAdts, stop, &endStamp);
        if (stop.load())
            return status::kIOErr;
        if (!whole) // FFmpeg reads on from the last packet the headers placed
            endStamp = std::max(endStamp, decoder->readOnFrom(endStamp, stop));
        if (stop.load() || !decoder->measureTail(endStamp, stop))
            return stop.load() ? status::kIOErr : status::kNoMovieFound;
        *out = std::move(decoder);
        return status::kNoErr;
    }
    // A container whose packets carry exact time stamps and that says roughly where it
    // ends: only its start and its tail are decoded, whatever its length.
    if (int64_t endStamp = 0; decoder->headerEnd(&endStamp)) {
        if (stop.load())
            return status::kIOErr;
        if (decoder->findOrigin(true) && decoder->measureTail(endStamp, stop)) {
            *out = std::move(decoder);
            return status::kNoErr;
        }
        // The header is wrong (a file cut after it was written, a damaged size): read it all.
        decoder.reset(new StreamDecoder);
        if (const int32_t err = Demuxer::Open(data, &decoder->demuxer_, &decoder->interrupted_, &stop))
            return stop.load() ? status::kIOErr : err;
        if (!decoder->prepare(streamIndex))
            return status::kNoMovieFound;
    }
    // The rest are read through now, for their length. The packets first: a demuxer that
    // cannot seek before it has read them then finds the start.
    const int64_t endStamp = decoder->readAllPackets(stop);
    if (stop.load() || !decoder->findOrigin(false) || !decoder->measureTail(endStamp, stop))
        return stop.load() ? status::kIOErr : status::kNoMovieFound;
    *out = std::move(decoder);
    return status::kNoErr;
}

bool StreamDecoder::headerEnd(int64_t* endStamp) const {
    // Seeks land on packets with exact stamps: the QuickTime family from its sample tables,
    // PCM by arithmetic, FLAC from its frame headers, Ogg from its granule positions.
    const std::string_view format = demuxer_->context()->iformat->name;
    const bool exactSeeks = format.starts_with("mov") || format == "wav" || format == "aiff" ||
                            format == "flac" || format == "ogg";
    if (!exactSeeks || stream_->duration == AV_NOPTS_VALUE || stream_->duration <= 0)
        return false;
    const int64_t start = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    *endStamp = start + stream_->duration;
    return true;
}

bool StreamDecoder::indexRawFrames(const ContainerData& data, RawAudioFormat format,
                                   const std::atomic<bool>& stop, int64_t* endStamp) {
    // Each packet's stamp is the first one's plus the durations before it, as FFmpeg stamps
    // the packets it reads on. A scan's packets all have one duration.
    *endStamp = firstStamp_;
    if (firstPosition_ < 0 || firstStamp_ == AV_NOPTS_VALUE)
        return false;
    auto index = std::make_unique<RawFrameIndex>(data, format);
    const RawScan scan = ScanRawFrames(data, format, firstPosition_, stop, [&](const RawPacket& packet) {
        if (index->packets() == 0)
            packetStamps_ = av_rescale_q_rnd(packet.samples, AVRational{1, packet.sampleRate},
                                             stream_->time_base, AV_ROUND_DOWN);
        index->add(packet);
    });
    index->trim();
    if (index->packets() == 0)
        return scan.complete;
    // FFmpeg reads on from the last packet found when the scan stopped early.
    *endStamp = firstStamp_ + (index->packets() - (scan.complete ? 0 : 1)) * packetStamps_;
    rawIndex_ = std::move(index);
    // Seeks land by the index: what FFmpeg adds to its own as it reads only costs memory.
    if (scan.complete)
        demuxer_->context()->max_index_size = kReadIndexBytes;
    return scan.complete;
}

void StreamDecoder::markRawPacket(int64_t stamp) {
    // FFmpeg's seek lands on the latest packet its index holds at or before a stamp: the one
    // the stamp falls in is put there, with its exact stamp.
    if (!rawIndex_ || packetStamps_ <= 0 || stamp < firstStamp_)
        return;
    const int64_t packet = std::min((stamp - firstStamp_) / packetStamps_, rawIndex_->packets() - 1);
    const int64_t position = rawIndex_->position(packet, interrupted_);
    if (position >= 0)
        av_add_index_entry(stream_, position, firstStamp_ + packet * packetStamps_, 0, 0, AVINDEX_KEYFRAME);
}

bool StreamDecoder::indexRest(const std::atomic<bool>& stop) {
    if (!unindexed_)
        return true;
    int64_t endStamp = 0;
    indexRawFrames(*unindexed_, RawAudioFormat::kMpegAudio, stop, &endStamp);
    if (stop.load())
        return false;
    unindexed_.reset(); // what the scan did not reach, FFmpeg reads as a seek needs it
    return true;
}

int64_t StreamDecoder::readOnFrom(int64_t stamp, const std::atomic<bool>& stop) {
    AVFormatContext* context = demuxer_->context();
    positioned_ = false; // the next decode seeks again
    markRawPacket(stamp);
    if (avformat_seek_file(context, stream_->index, INT64_MIN, stamp, stamp, 0) < 0)
        return stamp;
    return readAllPackets(stop);
}

int32_t StreamDecoder::OpenFromStart(const ContainerData& data, int streamIndex, int64_t frames,
                                     const std::atomic<bool>& stop, std::unique_ptr<StreamDecoder>* out) {
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    if (const int32_t err = Demuxer::Open(data, &decoder->demuxer_))
        return err;
    if (stop.load() || !decoder->prepare(streamIndex) || !decoder->findOrigin(true))
        return stop.load() ? status::kIOErr : status::kNoMovieFound;
    decoder->frames_ = frames;
    *out = std::move(decoder);
    return status::kNoErr;
}

StreamDecoder::~StreamDecoder() {
    av_packet_free(&packet_);
}

bool StreamDecoder::prepare(int streamIndex) {
    AVFormatContext* context = demuxer_->context();
    if (streamIndex < 0 || unsigned(streamIndex) >= context->nb_streams)
        return false;
    stream_ = context->streams[streamIndex];
    // The other streams are dropped by the demuxer before they cost anything.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    packet_ = av_packet_alloc();
    if (!packet_ || !decoder_.open(*stream_))
        return false;
    preroll_ = std::max<int64_t>(kMinPrerollFrames, kPrerollCodecFrames * stream_->codecpar->frame_size);
    const bool ogg = std::string_view(context->iformat->name) == "ogg";
    tailFrames_ = ogg ? kOggTailSeconds * sampleRate() : 0;
    return true;
}

bool StreamDecoder::findOrigin(bool fresh) {
    // Frame 0 is the first frame a decode from the start delivers. A demuxer that has read
    // nothing yet gives the packets as a first decode reads them; else it seeks there.
    frames_ = INT64_MAX;
    origin_ = 0;
    if (fresh)
        positioned_ = true;
    else if (!seekToTimestamp(INT64_MIN))
        return false;
    while (!placed_ && decodeNext()) {
    }
    if (!placed_) {
        frames_ = 0; // a stream without a single frame
        return true;
    }
    origin_ = pendingStart_;
    pendingStart_ = 0; // the decoder reads on from frame 0
    return true;
}

int64_t StreamDecoder::readAllPackets(const std::atomic<bool>& stop) {
    // FFmpeg indexes what it reads, so later seeks land on known packets with exact time
    // stamps, and the stream's true end is found.
    AVFormatContext* context = demuxer_->context();
    int64_t endStamp = 0;
    while (!stop.load(std::memory_order_relaxed) && av_read_frame(context, packet_) >= 0) {
        if (packet_->stream_index == stream_->index && packet_->pts != AV_NOPTS_VALUE)
            endStamp = std::max(endStamp, packet_->pts + packet_->duration);
        av_packet_unref(packet_);
    }
    return endStamp;
}

bool StreamDecoder::measureTail(int64_t endStamp, const std::atomic<bool>& stop) {
    if (frames_ == 0)
        return true;
    endEstimate_ = framesOf(endStamp);
    // The length: the tail decoded to its last frame.
    if (!seekTo(std::max<int64_t>(framesOf(endStamp) - preroll_, 0), stop))
        return false;
    while (!stop.load(std::memory_order_relaxed)) {
        const int64_t before = decoder_.frames();
        if (!decodeNext() && decoder_.frames() == before)
            break;
        if (decoder_.frames() > kMaxUnplacedFrames) { // a long tail: count it, keep no planes
            pendingStart_ += decoder_.frames();
            decoder_.discard();
        }
    }
    frames_ = pendingStart_ + decoder_.frames();
    positioned_ = false;
    return !stop.load();
}

int64_t StreamDecoder::framesOf(int64_t stamp) const {
    return av_rescale_q_rnd(stamp, stream_->time_base, AVRational{1, sampleRate()},
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)) -
           origin_;
}

int64_t StreamDecoder::stampOf(int64_t frame) const {
    return av_rescale_q(frame + origin_, AVRational{1, sampleRate()}, stream_->time_base);
}

bool StreamDecoder::seekToTimestamp(int64_t frame) {
    // From the very start, the demuxer gives the packets exactly as a first read does
    // (encoder delay, priming).
    AVFormatContext* context = demuxer_->context();
    const int64_t start = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    int sought = -1;
    if (frame <= 0) {
        // Before the start: an MP4's priming packets are stamped before it, and the decoder
        // must see them as a first decode does. Not every demuxer seeks there: then the start.
        const int64_t before = start - av_rescale_q(1, AVRational{1, 1}, stream_->time_base);
        sought = avformat_seek_file(context, stream_->index, INT64_MIN, before, start, 0);
        if (sought < 0)
            sought = avformat_seek_file(context, stream_->index, INT64_MIN, start, start, 0);
    } else {
        const int64_t stamp = std::max(stampOf(frame), start);
        markRawPacket(stamp);
        sought = avformat_seek_file(context, stream_->index, INT64_MIN, stamp, stamp, 0);
    }
    positioned_ = decoder_.flush() && sought >= 0;
    placed_ = false;
    ended_ = false;
    return positioned_;
}

bool StreamDecoder::seekTo(int64_t frame, const std::atomic<bool>& stop) {
    int64_t margin = preroll_;
    for (int attempt = 0; attempt < kSeekTries && !stop.load(std::memory_order_relaxed);
         ++attempt, margin *= 4) {
        int64_t target = frame - margin;
        if (tailFrames_ > 0 && target > endEstimate_ - tailFrames_)
            target = endEstimate_ - tailFrames_ - margin;
        if (!seekToTimestamp(target) && target <= 0)
            return false;
        while (positioned_ && !placed_ && !stop.load(std::memory_order_relaxed) && decodeNext()) {
        }
        if (placed_ && pendingStart_ <= frame)
            return true;
        if (target <= 0) // from the start and still not before the frame: the frame is before any
            return placed_;
    }
    return false;
}

bool StreamDecoder::decodeNext() {
    if (ended_)
        return false;
    for (;;) {
        const int read = av_read_frame(demuxer_->context(), packet_);
        if (read < 0) {
            const int64_t before = decoder_.frames();
            decoder_.decode(nullptr); // the frames the decoder still holds
            ended_ = true;
            placePending();
            return decoder_.frames() > before;
        }
        const bool ours = packet_->stream_index == stream_->index;
        if (ours && firstPosition_ < 0) { // where the stream's packets start, and their stamps
            firstPosition_ = packet_->pos;
            firstStamp_ = packet_->dts;
        }
        if (ours)
            decoder_.decode(packet_);
        av_packet_unref(packet_);
        if (ours) {
            placePending();
            return true;
        }
    }
}

void StreamDecoder::placePending() {
    if (placed_)
        return;
    int64_t index = 0, stamp = 0;
    if (decoder_.stamped(&index, &stamp)) {
        pendingStart_ = framesOf(stamp) - index;
        placed_ = true;
    } else if (decoder_.frames() > kMaxUnplacedFrames) {
        decoder_.discard();
    }
}

bool StreamDecoder::decode(int64_t first, int64_t count, float* const* out, const std::atomic<bool>& stop) {
    const int32_t channels = decoder_.channels();
    auto silence = [&](int64_t from) {
        for (int32_t c = 0; c < channels; ++c)
            std::fill(out[c] + from, out[c] + count, 0.0f);
    };
    const int64_t have = pendingStart_ + decoder_.frames();
    const bool readsOn =
        positioned_ && placed_ && pendingStart_ <= first && first <= have + kDecodeThroughFrames;
    if (first < frames_ && !readsOn && !seekTo(first, stop)) {
        silence(0);
        return false;
    }
    int64_t written = 0;
    while (written < count) {
        const int64_t at = first + written;
        if (at >= frames_) { // past the end: silence, as a timeline gives
            silence(written);
            return true;
        }
        const int64_t end = pendingStart_ + decoder_.frames();
        if (at < end) {
            const int64_t offset = at - pendingStart_;
            const int64_t run = std::min({count - written, end - at, frames_ - at});
            for (int32_t c = 0; c < channels; ++c)
                std::memcpy(out[c] + written, decoder_.plane(c) + offset, size_t(run) * sizeof(float));
            written += run;
            continue;
        }
        // Everything decoded lies before the frames asked for: make room for the next.
        pendingStart_ = end;
        decoder_.discard();
        if (stop.load(std::memory_order_relaxed) || !decodeNext()) {
            // The data ended before its length: the file was cut or changed under the track.
            silence(written);
            positioned_ = false;
            return false;
        }
    }
    return true;
}

} // namespace platform::media
