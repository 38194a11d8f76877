/*
 * Pulls a movie's sound out in caller-sized blocks, keeping the read position and output format of
 * each extraction behind an integer handle. The entry points look the handle up and run under that
 * extraction's lock, so format changes, seeks and fills of one extraction never overlap. Starting
 * an extraction records the track's channel count and rate, and each fill fetches the movie's
 * sound again and refuses to go on if either has changed. Samples then go straight into the
 * caller's buffers when the formats agree, or else through scratch planes, an optional mixdown and
 * a sample writer.
 */
#include "media/AudioExtraction.h"

#include "media/TimeScale.h"
#include "media/Tracks.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::media {

namespace {

constexpr int64_t kBlockFrames = 4096; // frames converted per pass through the scratch planes

struct Extraction {
    std::mutex lock; // one fill at a time per extraction
    int32_t movie = 0;
    // This count and the rate below stay as Begin found them; the scratch planes and pointer
    // arrays are sized by the count.
    int32_t sourceChannels = 0;
    int32_t sampleRate = 0;
    ChannelLayout sourceLayout;
    StreamDescription format;
    ChannelLayout layout;
    SampleWriter write = nullptr;
    // Counted at sampleRate from the movie's start; a seek may leave it past the end.
    int64_t position = 0; // frames
    // Not owned, only read.
    const std::atomic<bool>* cancel = nullptr;
    std::vector<std::vector<float>> scratch; // one plane per source channel, then the mixdown
    std::vector<float*> scratchPointers;
    std::vector<float*> outputPointers; // the caller's buffers, when they are read into directly
};

SharedHandleTable<Extraction>& TheExtractions() {
    static SharedHandleTable<Extraction> extractions;
    return extractions;
}

// Runs `action` on the extraction under its own lock.
template <typename Action>
int32_t WithExtraction(int32_t id, Action action) {
    // The lookup comes before the lock, so an unknown handle is reported without touching any
    // extraction.
    const auto extraction = TheExtractions().find(id);
    if (!extraction)
        return status::kInvalidExtraction;
    std::lock_guard guard(extraction->lock);
    return action(*extraction);
}

ChannelLayout LayoutFor(const Extraction& e, uint32_t channels) {
    // A matching count keeps the track's own layout, which a layout chosen from the count alone
    // might not reproduce.
    return int32_t(channels) == e.sourceChannels ? e.sourceLayout : LayoutForChannels(channels, 0);
}

// Output channel `channel` of the block just read into the scratch planes.
const float* OutputChannel(Extraction& e, uint32_t channel, int64_t frames) {
    const auto outChannels = int32_t(e.format.channelsPerFrame);
    // The order of the cases matters: equal counts pass each plane through, a mono source then
    // gives plane 0 to every output, and what remains is a mixdown to one, the only other case the
    // description setter admits.
    if (outChannels == e.sourceChannels)
        return e.scratch[channel].data();
    if (e.sourceChannels == 1)
        return e.scratch[0].data();
    // Mixdown to one channel: the mean of the channels.
    float* mix = e.scratch.back().data();
    // Stereo samples 0.5 and -0.1 sum to 0.4 and come out as 0.2; dividing by the count keeps the
    // mean within the range of its inputs.
    const float scale = 1.0f / float(e.sourceChannels);
    std::copy_n(e.scratch[0].data(), frames, mix);
    for (int32_t c = 1; c < e.sourceChannels; ++c)
        for (int64_t i = 0; i < frames; ++i)
            mix[i] += e.scratch[size_t(c)][size_t(i)];
    for (int64_t i = 0; i < frames; ++i)
        mix[i] *= scale;
    return mix;
}

// True when the caller's buffers can take the decoded samples unchanged: the same
// channels, native floats, each buffer aligned for floats.
bool ReadsDirectly(const Extraction& e, std::span<AudioBuffer> buffers) {
    if (int32_t(e.format.channelsPerFrame) != e.sourceChannels || !WritesSamplesUnchanged(e.format))
        return false;
    // A misaligned address cannot be used as a float pointer, so one such buffer sends the whole
    // fill through the scratch planes and the byte-addressed writer.
    return std::all_of(buffers.begin(), buffers.end(), [](const AudioBuffer& buffer) {
        return reinterpret_cast<uintptr_t>(buffer.data) % alignof(float) == 0;
    });
}

int32_t ReadError(const Extraction& e) {
    // A failed read does not say why here, so the flag is looked at again; if it is set, the
    // failure counts as a cancel.
    return e.cancel && e.cancel->load(std::memory_order_relaxed) ? kExtractionCancelled : status::kIOErr;
}

// Position, byte sizes and *ioFrames change only after every read has succeeded, so a failed fill
// can be repeated from the same place, though the caller's memory may already hold some samples.
int32_t Fill(Extraction& e, uint32_t* ioFrames, std::span<AudioBuffer> buffers, uint32_t* outFlags) {
    if (e.cancel && e.cancel->load(std::memory_order_relaxed))
        return kExtractionCancelled;
    MovieSound sound;
    if (const int32_t err = GetMovieSound(e.movie, &sound))
        return err;
    // Going on with another channel count would also run past the planes and pointers sized in
    // Begin.
    if (sound.channels != e.sourceChannels || sound.sampleRate != e.sampleRate)
        return status::kMediaTypesDontMatch; // the movie was edited under the extraction
    const uint32_t outChannels = e.format.channelsPerFrame;
    if (buffers.size() != outChannels)
        return status::kParamErr;
    uint64_t capacity = *ioFrames;
    for (const auto& buffer : buffers) {
        if (!buffer.data || buffer.channels != 1)
            return status::kParamErr;
        // The smallest buffer decides, rounded down to whole frames: 1002 bytes at 4 bytes per
        // frame cut a request for 512 frames to 250.
        capacity = std::min<uint64_t>(capacity, buffer.byteSize / e.format.bytesPerFrame);
    }
    if (capacity == 0)
        return status::kParamErr; // a fill that can never deliver would be retried forever
    // A position of 500 in a 480-frame movie gives 0 rather than -20, and the fill succeeds with
    // the completion flag.
    const int64_t available = std::max<int64_t>(sound.edits->frames() - e.position, 0);
    const int64_t frames = std::min<int64_t>(int64_t(capacity), available);
    if (ReadsDirectly(e, buffers)) {
        // Samples delivered as they are decoded: no pass through the scratch planes.
        for (uint32_t c = 0; c < outChannels; ++c)
            e.outputPointers[c] = static_cast<float*>(buffers[c].data);
        if (!sound.edits->readWaiting(e.position, frames, e.sourceChannels, e.outputPointers.data(),
                                      e.cancel))
            return ReadError(e); // the file was cut or changed under the track, or a cancel
    } else {
        for (int64_t done = 0; done < frames; done += kBlockFrames) {
            // 10000 frames go as blocks of 4096, 4096 and 1808, so no block outgrows a scratch
            // plane.
            const int64_t block = std::min(kBlockFrames, frames - done);
            if (!sound.edits->readWaiting(e.position + done, block, e.sourceChannels,
                                          e.scratchPointers.data(), e.cancel))
                return ReadError(e);
            for (uint32_t c = 0; c < outChannels; ++c)
                e.write(OutputChannel(e, c, block), size_t(block),
                        static_cast<uint8_t*>(buffers[c].data) + size_t(done) * e.format.bytesPerFrame);
        }
    }
    e.position += frames;
    // The product cannot exceed the byteSize it replaces, as the capacity was derived from it. The
    // next fill reads this field as capacity, so a caller reusing the array must restore it: after
    // a 100-frame fill of 4-byte samples it says 400.
    for (auto& buffer : buffers)
        buffer.byteSize = uint32_t(frames) * e.format.bytesPerFrame;
    *ioFrames = uint32_t(frames);
    *outFlags = (frames == 0 || e.position >= sound.edits->frames()) ? kExtractionComplete : 0;
    return status::kNoErr;
}

} // namespace

int32_t MovieAudioExtractionBegin(int32_t movie, uint32_t /*flags*/, int32_t* outExtraction) {
    if (!outExtraction)
        return status::kParamErr;
    MovieSound sound;
    if (const int32_t err = GetMovieSound(movie, &sound))
        return err;
    auto extraction = std::make_shared<Extraction>();
    extraction->movie = movie;
    extraction->sourceChannels = sound.channels;
    extraction->sampleRate = sound.sampleRate;
    extraction->sourceLayout = sound.layout;
    extraction->format = FloatDescription(sound.sampleRate, uint32_t(sound.channels));
    extraction->layout = sound.layout;
    extraction->write = WriterFor(extraction->format);
    // The extra last plane holds the mixdown. The planes must not be resized later, because
    // scratchPointers keeps their addresses.
    extraction->scratch.assign(size_t(sound.channels) + 1, std::vector<float>(size_t(kBlockFrames)));
    for (auto& plane : extraction->scratch)
        extraction->scratchPointers.push_back(plane.data());
    // Enough for direct reads, which happen only when output and source counts are equal.
    extraction->outputPointers.resize(size_t(sound.channels));
    return TheExtractions().add(std::move(extraction), outExtraction);
}

int32_t MovieAudioExtractionEnd(int32_t extraction) {
    return TheExtractions().remove(extraction) ? status::kNoErr : status::kInvalidExtraction;
}

int32_t GetMovieAudioExtractionDescription(int32_t extraction, StreamDescription* outDescription) {
    if (!outDescription)
        return status::kParamErr;
    return WithExtraction(extraction, [&](Extraction& e) {
        *outDescription = e.format;
        return status::kNoErr;
    });
}

int32_t SetMovieAudioExtractionDescription(int32_t extraction, const StreamDescription& description) {
    return WithExtraction(extraction, [&](Extraction& e) {
        const SampleWriter write = WriterFor(description);
        const auto channels = int32_t(description.channelsPerFrame);
        // A 6-channel track can give 6 channels or 1, but not 2; a mono track passes this test
        // with any count.
        const bool channelsFit = channels == e.sourceChannels || channels == 1 || e.sourceChannels == 1;
        // Everything is checked before anything is stored, so a refused format leaves the previous
        // one working. An int32_t converts to double exactly, so comparing the rates with != is
        // sound.
        if (!write || !channelsFit || description.sampleRate != double(e.sampleRate))
            return status::kUnsupportedStreamFormat;
        e.format = description;
        e.write = write;
        e.layout = LayoutFor(e, description.channelsPerFrame);
        return status::kNoErr;
    });
}

int32_t GetMovieAudioExtractionLayout(int32_t extraction, ChannelLayout* outLayout) {
    if (!outLayout)
        return status::kParamErr;
    return WithExtraction(extraction, [&](Extraction& e) {
        *outLayout = e.layout;
        return status::kNoErr;
    });
}

int32_t SetMovieAudioExtractionLayout(int32_t extraction, const ChannelLayout& layout) {
    return WithExtraction(extraction, [&](Extraction& e) {
        // Checked against the current description, so a new description has to be set before its
        // layout.
        if (ChannelCount(layout) != e.format.channelsPerFrame)
            return status::kParamErr;
        e.layout = layout;
        return status::kNoErr;
    });
}

int32_t GetMovieAudioExtractionTime(int32_t extraction, TimeRecord* outTime) {
    if (!outTime)
        return status::kParamErr;
    return WithExtraction(extraction, [&](Extraction& e) {
        *outTime = TimeRecord{e.position, e.sampleRate};
        return status::kNoErr;
    });
}

int32_t SetMovieAudioExtractionTime(int32_t extraction, const TimeRecord& time) {
    if (time.scale <= 0)
        return status::kParamErr;
    if (time.value < 0)
        return status::kInvalidTime;
    return WithExtraction(extraction, [&](Extraction& e) {
        // A value of 3 at scale 2 is 1.5 seconds, frame 66150 at 44100 Hz. No upper limit is
        // applied here, since a fill clamps what is available.
        e.position = Rescale(time.value, time.scale, e.sampleRate);
        return status::kNoErr;
    });
}

int32_t SetMovieAudioExtractionCancel(int32_t extraction, const std::atomic<bool>* cancel) {
    // Taking the lock means this call waits for a fill in progress, so the flag has to be
    // installed before the fill it should stop. Setting the flag itself needs no lock.
    return WithExtraction(extraction, [&](Extraction& e) {
        e.cancel = cancel;
        return status::kNoErr;
    });
}

int32_t MovieAudioExtractionFillBuffer(int32_t extraction, uint32_t* ioFrames, std::span<AudioBuffer> buffers,
                                       uint32_t* outFlags) {
    if (!ioFrames || !outFlags)
        return status::kParamErr;
    *outFlags = 0;
    // The flags are cleared before the lookup, so a failing call cannot leave an old completion
    // flag behind.
    return WithExtraction(extraction, [&](Extraction& e) { return Fill(e, ioFrames, buffers, outFlags); });
}

} // namespace platform::media
