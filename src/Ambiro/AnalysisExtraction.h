#pragma once
// One audio extraction run by an analysis of the song loader (start point, auto gain,
// BPM) on the task's thread. Each failing call sends its analysis error (SendMessages.h)
// with the call's status and returns that status; the analysis returns it in turn. The
// load's cancel stops a fill in progress (kExtractionCancelled), and a cancelled load's
// failures send nothing.
#include "Ambiro/SongLoaderData.h"
#include "media/AudioExtraction.h"
#include "media/StreamFormat.h"

#include <cstdint>
#include <span>

namespace Ambiro {

class AnalysisExtraction {
public:
    explicit AnalysisExtraction(const SongLoaderData& record) : record_(record) {}
    // Ends an extraction the analysis left open on a failure path, without a message.
    ~AnalysisExtraction();
    AnalysisExtraction(const AnalysisExtraction&) = delete;
    AnalysisExtraction& operator=(const AnalysisExtraction&) = delete;

    // Begins on the movie's sound track and reads the stream description it delivers by
    // default (native float, one buffer per channel, the track's sample rate).
    int32_t begin(int32_t movie, platform::media::StreamDescription* description);
    // Begins, then has the extraction deliver formatFor(the track's sample rate), mixed
    // down to one channel (the mono layout). *sampleRate: frames per second.
    int32_t beginMono(int32_t movie, platform::media::StreamDescription (*formatFor)(double sampleRate),
                      double* sampleRate);

    // Reads up to *ioFrames frames; *ioFrames becomes the frames delivered and *complete
    // whether the extraction has no more to give. A failure reports `progress` with it.
    int32_t fill(uint32_t* ioFrames, std::span<platform::media::AudioBuffer> buffers, bool* complete,
                 uint32_t progress);

    // Moves the next fill to `frame`, at the track's sample rate `sampleRate` (frames per second).
    int32_t moveTo(uint32_t frame, int32_t sampleRate);

    // Ends the extraction; a failure is reported, and the analysis's result still counts.
    void end();

private:
    int32_t report(uint32_t status, int32_t err, uint32_t progress = 0) const;

    const SongLoaderData& record_;
    int32_t extraction_ = 0;
};

} // namespace Ambiro
