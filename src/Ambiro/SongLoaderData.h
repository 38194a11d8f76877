#pragma once
// The native record behind one SongLoader object (its address is the object's
// myParametersRef): what the program sets before a load, the copy of it the load's task
// works from, what the task leaves for the program, and the task itself.
//
// Threads: the program uses the record on the main thread only. The task reads `job`,
// fixed before it starts, and writes `results`; the program reads `results` only after the
// task's termination notice has arrived on `NotifyQueue`, or after the record is gone.
#include "tasks/EventQueue.h"
#include "tasks/NotificationQueue.h"
#include "tasks/Task.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Ambiro {

// A load opens one movie per output device, for at most two devices.
inline constexpr uint32_t kMaxMoviesNeeded = 2;

// Set by the program before RunThread.
struct SongLoaderSettings {
    uint32_t NumberOfMoviesNeeded = 1;         // movies to open, one per output device: 1 or 2
    int32_t ChannelIndex = 1;                  // deck 1-4, sent in every message
    std::string AudioDeviceUID1;               // unique ID of movie 1's output device
    std::string AudioDeviceUID2;               // unique ID of movie 2's output device
    std::string FileLocation;                  // a local track's file:// URL, or a phone track's path
    std::string FileName;                      // a phone track's file name; its extension names the format
    uint32_t NumberOfSecondsForStartPoint = 0; // seconds scanned from the start
    uint32_t NumberOfSecondsForAutoGain = 0;   // one-second windows measured
    double FractionOfSongForBPM = 1.0;         // share of the song, from its start, fed to the beat tracker
    bool StopBPMCalculationOnInitialEstimate = false;
    bool CalculateStartPoint = true;
    bool CalculateAutoGain = true;
    bool CalculateBPM = true;
    bool UsePitchLock = false; // open the movies with pitch-preserving rate changes
    int32_t iTunesUniqueID = -1;
    uint32_t iPhoneDevicePtr = 0; // the phone holding the track (a phone device id); non-zero: a phone track
    uint32_t iPhoneAFCConnectionPtr = 0; // the program's open connection to that phone's file service
    bool ForceDisposalOfMoviesOnDestroy = false;
    int32_t TaskWeight = 100; // scheduling share of the task; 100 leaves the default
};

// Written by the task.
struct SongLoaderResults {
    // Movie handles, one per output device; owned by the record until the task has handed
    // them over (TaskFinished), by the program after that.
    std::array<int32_t, kMaxMoviesNeeded> OutputMovieHandle{};
    double FoundStartPoint = -1.0;          // seconds from the start; -1 when none was found
    double FoundAutoGain = -1.0;            // peak level 0-128 (128 full scale); -1 when not measured
    double FoundBPM = 0.0;                  // beats per minute; 0 when unknown
    double DurationOfFirstSoundTrack = 0.0; // seconds
    std::vector<uint8_t> iPhoneTrack;       // a phone track's bytes, copied into memory
    size_t iPhoneTrackSize = 0;             // bytes of iPhoneTrack that hold the track
    bool TaskFinished = false;              // the movies have been handed over
};

class SongLoaderData {
public:
    SongLoaderData() = default;
    // Cancels a running task and waits for it; then disposes the movies unless they were
    // handed over (ForceDisposalOfMoviesOnDestroy disposes them all the same).
    ~SongLoaderData();
    SongLoaderData(const SongLoaderData&) = delete;
    SongLoaderData& operator=(const SongLoaderData&) = delete;

    // Starts the load's task on a copy of `settings`. Its end arrives on NotifyQueue with
    // {address of this record, `objectDataAddress`, the task's result}. Returns the
    // task service's status: 0 when started, kStatusTaskRunning for a second call.
    int32_t RunThread(int64_t objectDataAddress);

    // True when movie 1's sound track is protected (its data format is 'drms').
    bool FirstSoundTrackIsAProtectedAAC() const;

    // Asks a running task to stop: it ends at its next check, between steps or at the next
    // block of an analysis, without a further message. The destructor asks first.
    void cancel() { cancelRequested_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelRequested_.load(std::memory_order_relaxed); }
    const std::atomic<bool>* cancelFlag() const { return &cancelRequested_; }

    SongLoaderSettings settings;
    SongLoaderSettings job; // the settings the task works from
    SongLoaderResults results;
    platform::tasks::EventQueue* MainEventQueue = &platform::tasks::MainEventQueue();
    platform::tasks::NotificationQueue NotifyQueue;
    platform::tasks::TaskId TaskID = 0;

private:
    std::atomic<bool> cancelRequested_{false};
    platform::tasks::Task task_;
};

// Disposes every movie the record holds and clears its handle.
void DisposeAllMovies(SongLoaderResults& results);

} // namespace Ambiro
