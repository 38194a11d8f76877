#include "Ambiro/SongLoaderBackgroundThread.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateAutoGain.h"
#include "Ambiro/CalculateBPM.h"
#include "Ambiro/CalculateStartPoint.h"
#include "Ambiro/MovieUtilities/MovieSoundTrack.h"
#include "Ambiro/RetrieveMovieFromiPhone.h"
#include "Ambiro/SendMessages.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "media/Tracks.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/Status.h"
#include "tasks/Task.h"

namespace Ambiro {

namespace {

using namespace platform::media;

// One analysis of the first movie: what asks for it, how it runs, and what it reports.
struct Analysis {
    bool SongLoaderSettings::*requested;
    int32_t (*run)(SongLoaderData& record, int32_t movie);
    uint32_t beginStage;
    uint32_t failedStatus; // the task's analysis error when `run` fails
    uint32_t overStage;
    double SongLoaderResults::*result; // the value of the over stage
};

constexpr Analysis kAnalyses[] = {
    {&SongLoaderSettings::CalculateStartPoint,
     [](SongLoaderData& record, int32_t movie) {
         return CalculateStartPoint(record, movie, record.job.NumberOfSecondsForStartPoint);
     },
     Stage::kStartPointBegins, AnalysisError::kStartPointFailed, Stage::kStartPointOver,
     &SongLoaderResults::FoundStartPoint},
    {&SongLoaderSettings::CalculateAutoGain,
     [](SongLoaderData& record, int32_t movie) {
         return CalculateAutoGain(record, movie, record.job.NumberOfSecondsForAutoGain);
     },
     Stage::kAutoGainBegins, AnalysisError::kAutoGainFailed, Stage::kAutoGainOver,
     &SongLoaderResults::FoundAutoGain},
    {&SongLoaderSettings::CalculateBPM, CalculateBPM, Stage::kBPMBegins, AnalysisError::kBPMFailed,
     Stage::kBPMOver, &SongLoaderResults::FoundBPM},
};

void SendStage(const SongLoaderData& record, uint32_t stage, double value = 0.0) {
    SendSongLoaderMessage(record, kSongLoaderMessage_Stage, stage, 0, value);
}

// Sends the fatal error, as the task's last message, and gives back its status.
int32_t SendFatal(const SongLoaderData& record, uint32_t status, int32_t err, uint32_t progress = 0) {
    SendSongLoaderMessage(record, kSongLoaderMessage_FatalError, status, progress, 0.0, err);
    return err;
}

int32_t MakeDataRef(const SongLoaderData& record, DataRef* out) {
    const SongLoaderSettings& job = record.job;
    if (job.iPhoneDevicePtr != 0) {
        *out = DataRefFromMemory(record.results.iPhoneTrack.data(), record.results.iPhoneTrackSize,
                                 job.FileName);
        return kAmbiroNoErr;
    }
    if (job.FileLocation.empty())
        return kAmbiroMissing;
    return DataRefFromURL(job.FileLocation, out);
}

int32_t OpenMovie(SongLoaderData& record, uint32_t index) {
    const SongLoaderSettings& job = record.job;
    NewMovieProperties properties;
    properties.active = true;
    properties.dontInteractWithUser = true;
    properties.allowMediaOptimization = true;
    properties.preservesPitch = job.UsePitchLock;
    properties.cancel = record.cancelFlag(); // a loader destroyed meanwhile stops the open
    DataRef ref;
    if (const int32_t err = MakeDataRef(record, &ref))
        return err;
    properties.dataRef = std::move(ref);
    const std::string& device = index == 0 ? job.AudioDeviceUID1 : job.AudioDeviceUID2;
    if (device.empty())
        return kAmbiroMissing;
    if (const int32_t err = platform::audio::AudioContextCreateForDevice(device, &properties.audioContext))
        return err;
    const int32_t err = NewMovieFromProperties(properties, &record.results.OutputMovieHandle[index]);
    // The movie holds its own reference to the context.
    platform::audio::AudioContextRelease(properties.audioContext);
    return err;
}

int32_t RunAnalyses(SongLoaderData& record, int32_t movie) {
    // The analyses each read the track: they decode it on the load's own threads, not on
    // the track's worker, which the decks' playback shares.
    std::shared_ptr<void> lanes;
    for (const Analysis& analysis : kAnalyses) {
        if (!(record.job.*analysis.requested))
            continue;
        if (!lanes)
            lanes = HoldMovieSoundLanes(movie, *record.cancelFlag());
        SendStage(record, analysis.beginStage);
        const int32_t result = analysis.run(record, movie);
        if (record.cancelled())
            return kAmbiroCancelled;
        if (result != 0)
            SendSongLoaderMessage(record, kSongLoaderMessage_AnalysisError, analysis.failedStatus, 0, 0.0,
                                  result);
        SendStage(record, analysis.overStage, record.results.*analysis.result);
    }
    return kAmbiroNoErr;
}

} // namespace

int32_t LoadMoviesForBackgroundThread(SongLoaderData& record) {
    const uint32_t count = record.job.NumberOfMoviesNeeded;
    // The record holds two movies: any other count would open movies it cannot keep.
    if (count < 1 || count > kMaxMoviesNeeded)
        return platform::status::kParamErr;
    for (uint32_t i = 0; i < count; ++i)
        if (const int32_t err = OpenMovie(record, i))
            return err;
    return kAmbiroNoErr;
}

int32_t SongLoaderRunFunction(SongLoaderData& record) {
    const SongLoaderSettings& job = record.job;
    SongLoaderResults& results = record.results;
    if (job.TaskWeight != 100)
        if (const int32_t err = platform::tasks::SetCurrentTaskWeight(uint32_t(job.TaskWeight)))
            return SendFatal(record, Fatal::kTaskWeight, err);
    SendStage(record, Stage::kTaskStarted);

    if (job.iPhoneDevicePtr != 0) {
        SendStage(record, Stage::kPhoneCopyBegins);
        if (const int32_t err = RetrieveMovieFromiPhone(record))
            return record.cancelled() ? kAmbiroCancelled : SendFatal(record, Fatal::kPhoneCopy, err);
        SendStage(record, Stage::kPhoneCopyComplete,
                  double(reinterpret_cast<uintptr_t>(results.iPhoneTrack.data())));
    }

    SendStage(record, Stage::kOpeningMovies);
    const int32_t opened = LoadMoviesForBackgroundThread(record);
    if (record.cancelled())
        return kAmbiroCancelled;
    if (opened != 0)
        return SendFatal(record, Fatal::kOpeningMovies, opened);
    SendStage(record, Stage::kMoviesOpen, double(results.OutputMovieHandle[0]));
    SendStage(record, Stage::kExaminingSoundTracks);
    for (uint32_t i = 0; i < job.NumberOfMoviesNeeded; ++i) {
        if (SoundTrackOf(results.OutputMovieHandle[i]) == 0) {
            SendFatal(record, Fatal::kNoSoundTrack, kAmbiroMissing, i);
            DisposeAllMovies(results);
            return kAmbiroMissing;
        }
    }
    SendStage(record, Stage::kSoundTracksFound);
    SendStage(record, Stage::kReducingToOneSoundTrack);
    for (uint32_t i = 0; i < job.NumberOfMoviesNeeded; ++i) {
        ReduceMovieToOneSoundTrack(results.OutputMovieHandle[i]);
        SetMovieTimeScaleToMediaTimeScale(results.OutputMovieHandle[i]);
    }
    // Movies of the movie layer may be used from any thread: there is nothing to move, but
    // the program still learns that the movies are ready for the task.
    SendStage(record, Stage::kMovingMoviesToTask);

    const int32_t movie = results.OutputMovieHandle[0];
    if (!FirstSoundTrackIsAProtectedAAC(movie))
        if (const int32_t err = RunAnalyses(record, movie))
            return err;
    results.DurationOfFirstSoundTrack = GetDurationOfFirstSoundTrack(movie);

    // A load cancelled by its object's destructor hands nothing over: the movies stay the
    // record's, and the destructor disposes them.
    if (record.cancelled())
        return kAmbiroCancelled;
    SendStage(record, Stage::kMoviesHandedBack);
    results.TaskFinished = true;
    return kAmbiroNoErr;
}

int32_t RunSongLoaderTask(SongLoaderData& record, const std::function<int32_t(SongLoaderData&)>& body) {
    try {
        return body(record);
    } catch (...) {
        const int32_t err = TaskExceptionError(std::current_exception());
        DisposeAllMovies(record.results);
        if (record.cancelled())
            return kAmbiroCancelled;
        try {
            return SendFatal(record, Fatal::kUnexpected, err);
        } catch (...) {
            // Not even the message could be sent: the task's end notice still tells the owner.
            return err;
        }
    }
}

} // namespace Ambiro
