#include "Ambiro/CalculateBPM.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/AnalysisExtraction.h"
#include "Ambiro/ExtractionPlanes.h"
#include "Ambiro/OnsetLookAhead.h"
#include "Ambiro/SendMessages.h"
#include "Ambiro/beattracker/CBeatTracker_If.h"
#include "Ambiro/beattracker/COnsetTracking.h"
#include "media/Movies.h"

#include <climits>
#include <cmath>
#include <optional>

namespace Ambiro {

namespace {

using namespace platform::media;

constexpr uint32_t kBlockFrames = 4096;
// Threads that measure the onset frames for the analysis, which then mainly waits for the
// first run's frames while it buffers and estimates, and takes the later runs' at once.
constexpr int kLookAheadThreads = 3;

// The tracker of one analysis, destroyed on every path.
struct Tracker {
    ~Tracker() {
        if (instance)
            CBeatTracker_If::DestroyInstance(instance);
    }
    CBeatTracker_If* instance = nullptr;
};

// The movie's length in whole seconds (the remainder dropped); 0 when it cannot be read.
int64_t WholeSeconds(int32_t movie) {
    int64_t duration = 0;
    int32_t scale = 0;
    if (GetMovieDuration(movie, &duration) != 0 || GetMovieTimeScale(movie, &scale) != 0 || scale <= 0)
        return 0;
    return duration / scale;
}

// The tracker's tempo values are half the beats per minute.
double BeatsPerMinute(float tempoValue) {
    return double(2.0f * tempoValue);
}

void SendStage(const SongLoaderData& record, uint32_t stage, double value = 0.0) {
    SendSongLoaderMessage(record, kSongLoaderMessage_Stage, stage, 0, value);
}

// Starts the look-ahead on the frames of the song the analysis will feed, unless the
// analysis stops at the initial estimate, long before most of the look-ahead's frames.
void StartLookAhead(const SongLoaderData& record, int32_t movie, double rate, uint32_t channels, double limit,
                    std::optional<OnsetLookAhead>& lookAhead) {
    if (record.job.StopBPMCalculationOnInitialEstimate)
        return;
    // Every sample below the limit is fed: the frames that end there hold fed audio only.
    const double frameSize = COnsetTracking::SizesFor(int(rate)).frameSize;
    const double lastStart = std::floor(limit) - frameSize;
    if (lastStart < 0)
        return;
    const int endFrame = int(std::min(lastStart / COnsetTracking::kHop + 1, double(INT32_MAX)));
    lookAhead.emplace(movie, int(rate), int(channels), endFrame, kLookAheadThreads, record.cancelFlag());
}

// After the whole share has been fed: finishes the pre-analysis, tracks the beats and
// takes the tempo of the last beat mark.
int32_t FinishTracking(SongLoaderData& record, CBeatTracker_If& tracker) {
    SendStage(record, Stage::kAllAudioFed);
    if (const int err = tracker.FinishPreAnalysis(true)) {
        SendSongLoaderMessage(record, kSongLoaderMessage_AnalysisError, AnalysisError::kFinishPreAnalysis, 0,
                              0.0, err);
        return err;
    }
    SendStage(record, Stage::kPreAnalysisFinished, BeatsPerMinute(tracker.GetInitialBPMEstimate()));
    tracker.Process(0.0f, 0, false, false);
    // A song without beat marks (too short or too quiet to track) keeps its BPM unknown.
    const int marks = tracker.GetNumBeatMarks();
    stBeatInfo last{};
    if (marks > 0 && tracker.GetBeatMark(&last, marks - 1) == kBeatNoError)
        record.results.FoundBPM = BeatsPerMinute(last.tempo);
    SendStage(record, Stage::kFinalTempo, record.results.FoundBPM);
    return kAmbiroNoErr;
}

} // namespace

int32_t CalculateBPM(SongLoaderData& record, int32_t movie) {
    std::optional<OnsetLookAhead> lookAhead; // outlives the tracker that reads it
    AnalysisExtraction extraction(record);
    StreamDescription description;
    if (const int32_t err = extraction.begin(movie, &description))
        return err;
    const double rate = description.sampleRate;
    const uint32_t channels = description.channelsPerFrame;
    Tracker tracker;
    if (const int err = CBeatTracker_If::CreateInstance(tracker.instance, int(uint32_t(rate)), int(channels)))
        return err;

    ExtractionPlanes block(channels, kBlockFrames);
    const double limit = record.job.FractionOfSongForBPM * rate * double(WholeSeconds(movie));
    StartLookAhead(record, movie, rate, channels, limit, lookAhead);
    if (lookAhead)
        tracker.instance->SetOnsetDistanceSource(&*lookAhead);

    // Reads up to *frames frames at `at` and gives them to the tracker, *frames becoming the
    // frames read; a block of the share sends its progress between the two.
    const auto feed = [&](uint32_t* frames, uint64_t at, bool* complete, bool progress) -> int32_t {
        if (const int32_t err = extraction.fill(frames, block.buffers(), complete, uint32_t(at)))
            return err;
        if (progress)
            SendSongLoaderMessage(record, kSongLoaderMessage_Progress, Progress::kBPMBlock, uint32_t(at));
        if (const int err = tracker.instance->PreAnalysis(block.planes(), int(*frames))) {
            SendSongLoaderMessage(record, kSongLoaderMessage_AnalysisError, AnalysisError::kPreAnalysisBlock,
                                  uint32_t(at), 0.0, err);
            return err;
        }
        return kAmbiroNoErr;
    };
    const int frameSize = COnsetTracking::SizesFor(int(rate)).frameSize;
    // The tracker's frames once `samples` samples are fed.
    const auto framesOf = [frameSize](uint64_t samples) {
        return samples < uint64_t(frameSize)
                   ? 0
                   : int((samples - uint64_t(frameSize)) / COnsetTracking::kHop + 1);
    };

    uint64_t fed = 0;
    // Once the estimate has its audio, a block whose frames the look-ahead has is taken from
    // it without a decode, with the same progress; the audio comes back for the tail the
    // look-ahead leaves, or where one of its runs stopped, from `resume` on.
    bool takingFrames = lookAhead.has_value();
    int64_t resume = -1;
    bool estimateTaken = false;
    bool complete = false;
    while (!complete && limit > double(fed)) {
        if (record.cancelled())
            return kAmbiroCancelled;
        if (takingFrames && estimateTaken) {
            const int end = framesOf(fed + kBlockFrames);
            const int reached =
                end <= lookAhead->EndFrame() ? tracker.instance->SkipAudioFromSource(end) : -1;
            if (reached >= 0)
                resume = COnsetTracking::ResumeSample(reached);
            if (reached == end) {
                SendSongLoaderMessage(record, kSongLoaderMessage_Progress, Progress::kBPMBlock,
                                      uint32_t(fed));
                fed += kBlockFrames;
                continue;
            }
            takingFrames = false;
            if (resume >= 0) {
                if (const int32_t err = extraction.moveTo(uint32_t(resume), int32_t(rate)))
                    return err;
                for (auto at = uint64_t(resume); at < fed && !complete;) {
                    auto frames = uint32_t(std::min<uint64_t>(kBlockFrames, fed - at));
                    if (const int32_t err = feed(&frames, at, &complete, false))
                        return err;
                    at += frames;
                }
            }
        }
        uint32_t frames = kBlockFrames;
        if (const int32_t err = feed(&frames, fed, &complete, true))
            return err;
        // The estimate is asked for once, as soon as the tracker holds enough audio: it
        // costs a whole loop analysis, and asking again on later blocks gives the same.
        if (!estimateTaken && tracker.instance->IsBPMEstimateReady()) {
            estimateTaken = true;
            const float estimate = tracker.instance->CalculateInitialBPMEstimate();
            SendStage(record, Stage::kInitialEstimate, double(estimate));
            if (record.job.StopBPMCalculationOnInitialEstimate) {
                record.results.FoundBPM = BeatsPerMinute(estimate);
                extraction.end();
                return kAmbiroNoErr;
            }
        }
        fed += frames;
    }
    if (const int32_t err = FinishTracking(record, *tracker.instance))
        return err;
    extraction.end();
    return kAmbiroNoErr;
}

} // namespace Ambiro
