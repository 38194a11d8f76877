/*
 * One pass through a tracker instance whose status gates the stages: an error while feeding ends
 * the loop, and the finish and tracking steps then do not run. The result keeps that error code,
 * with the tempo still 0.
 */
#include "BpmDriver.h"

#include "Ambiro/beattracker/CBeatTracker_If.h"

#include <algorithm>

namespace bench {

namespace {
constexpr int kBlockFrames = 4096;
}

BpmResult AnalyseWholeSong(const std::vector<std::vector<float>>& channels, int sampleRate) {
    BpmResult result;
    CBeatTracker_If* tracker = nullptr;
    result.status = CBeatTracker_If::CreateInstance(tracker, sampleRate, int(channels.size()));
    if (result.status != kBeatNoError)
        return result;

    const int frames = channels.empty() ? 0 : int(channels[0].size());
    std::vector<const float*> block(channels.size());
    // The last block is shorter when the length is no multiple of 4096: 10000 frames go in as
    // 4096, 4096 and 1808.
    for (int fed = 0; fed < frames && result.status == kBeatNoError; fed += kBlockFrames) {
        const int count = std::min(kBlockFrames, frames - fed);
        for (std::size_t c = 0; c < channels.size(); ++c)
            block[c] = channels[c].data() + fed;
        result.status = tracker->PreAnalysis(block.data(), count);
        // The estimate is taken once: 0 marks it as not yet taken, so a later block asks again
        // only while it is 0.
        if (tracker->IsBPMEstimateReady() && result.initialEstimate == 0.0f)
            result.initialEstimate = tracker->CalculateInitialBPMEstimate();
    }
    if (result.status == kBeatNoError)
        result.status = tracker->FinishPreAnalysis(true);
    if (result.status == kBeatNoError) {
        // A track too short or too quiet for beat tracking keeps a BPM of 0.
        tracker->Process(0.0f, 0, false, false);
        result.beatMarks = tracker->GetNumBeatMarks();
        stBeatInfo last{};
        if (result.beatMarks > 0 && tracker->GetBeatMark(&last, result.beatMarks - 1) == kBeatNoError)
            result.bpm = 2.0f * last.tempo;
    }
    CBeatTracker_If::DestroyInstance(tracker);
    return result;
}

} // namespace bench
