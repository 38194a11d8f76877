/*
 * Runs one movie audio extraction from opening to closing, with its steps' statuses going through
 * one reporter that announces failures. A caller opens it with begin or beginMono, may then repeat
 * moveTo and fill, and closes it with end. The extraction handle links these calls, and 0 means
 * there is nothing to close.
 */
#include "Ambiro/AnalysisExtraction.h"

#include "Ambiro/SendMessages.h"
#include "media/ChannelLayout.h"

namespace Ambiro {

using namespace platform::media;

AnalysisExtraction::~AnalysisExtraction() {
    if (extraction_ != 0)
        MovieAudioExtractionEnd(extraction_);
}

int32_t AnalysisExtraction::report(uint32_t status, int32_t err, uint32_t progress) const {
    // A cancelled load ends without a further message.
    if (err != 0 && !record_.cancelled())
        SendSongLoaderMessage(record_, kSongLoaderMessage_AnalysisError, status, progress, 0.0, err);
    // Success comes back unchanged too, so callers can wrap a call in report and return the result
    // directly.
    return err;
}

// Call this once per object: a second call would overwrite the handle and leave the first
// extraction open. If a later step fails, the handle stays set and the destructor ends it.
int32_t AnalysisExtraction::begin(int32_t movie, StreamDescription* description) {
    if (const int32_t err = MovieAudioExtractionBegin(movie, 0, &extraction_))
        return report(AnalysisError::kBeginExtraction, err);
    // A cancel stops a fill in progress, not only the analysis's next one.
    if (const int32_t err = SetMovieAudioExtractionCancel(extraction_, record_.cancelFlag()))
        return report(AnalysisError::kBeginExtraction, err);
    return report(AnalysisError::kGetFormat, GetMovieAudioExtractionDescription(extraction_, description));
}

int32_t AnalysisExtraction::beginMono(int32_t movie, StreamDescription (*formatFor)(double sampleRate),
                                      double* sampleRate) {
    StreamDescription description;
    if (const int32_t err = begin(movie, &description))
        return err;
    *sampleRate = description.sampleRate;
    // Only the format changes; the rate passed on is the track's own.
    if (const int32_t err =
            SetMovieAudioExtractionDescription(extraction_, formatFor(description.sampleRate)))
        return report(AnalysisError::kSetFormat, err);
    ChannelLayout mono;
    mono.tag = kLayoutTagUseDescriptions;
    mono.descriptions.push_back(ChannelDescription{kChannelLabelMono, 0, {0, 0, 0}});
    return report(AnalysisError::kSetLayout, SetMovieAudioExtractionLayout(extraction_, mono));
}

int32_t AnalysisExtraction::fill(uint32_t* ioFrames, std::span<AudioBuffer> buffers, bool* complete,
                                 uint32_t progress) {
    uint32_t flags = 0;
    const int32_t err = MovieAudioExtractionFillBuffer(extraction_, ioFrames, buffers, &flags);
    // A fill that delivers nothing ends the reading even when completion is not reported,
    // so that no analysis loop can spin on an extraction that has stopped giving frames.
    *complete = (flags & kExtractionComplete) != 0 || *ioFrames == 0;
    return report(AnalysisError::kFillBuffer, err, progress);
}

int32_t AnalysisExtraction::moveTo(uint32_t frame, int32_t sampleRate) {
    TimeRecord time;
    if (const int32_t err = GetMovieAudioExtractionTime(extraction_, &time))
        return report(AnalysisError::kGetTime, err);
    // Only value and scale are replaced, the rest of the record staying as the extraction gave it.
    // With the sample rate as scale, the value counts frames: 88200 at 44100 is two seconds.
    time.value = int64_t(frame);
    time.scale = sampleRate;
    return report(AnalysisError::kSetTime, SetMovieAudioExtractionTime(extraction_, time));
}

void AnalysisExtraction::end() {
    report(AnalysisError::kEndExtraction, MovieAudioExtractionEnd(extraction_));
    // Cleared even when ending failed, so that the destructor does not end the same extraction
    // again.
    extraction_ = 0;
}

} // namespace Ambiro
