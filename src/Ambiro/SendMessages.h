#pragma once
// The song loader's messages to the program: events of class 'QTTH', kind 'DJtm', posted
// to the main event queue by the load's task. Every stage, progress step and failure of a
// load travels this way; the tables below give each status's meaning.
//
// Parameters (names as four-character codes, see fourcc/FourCC.h):
//   'DJpa' Int64   address of the sending SongLoaderData (the object's myParametersRef);
//                  never read through it: the object may be gone by the time it arrives
//   'DJch' Int32   ChannelIndex, the deck 1-4
//   'DJqu' Int64   NotifyQueue, the queue that receives the task's termination notice
//   'DJty' Int32   message type (SongLoaderMessageType)
//   'DJst' Int32   status within the type
//   'DJpr' Int32   progress: a frame count, a window number, a percentage or a movie index,
//                  unsigned 32-bit (read it back as uint32_t); 0 when not needed
//   'DJvl' Double  value; 0 when not needed
//   'DJos' Int32   an operating-system status, signed; 0 when not needed
#include "Ambiro/SongLoaderData.h"
#include "fourcc/FourCC.h"

#include <cstdint>

namespace Ambiro {

inline constexpr uint32_t kSongLoaderEventClass = platform::FourCC("QTTH");
inline constexpr uint32_t kSongLoaderEventKind = platform::FourCC("DJtm");

namespace SongLoaderParam {
inline constexpr uint32_t kRecord = platform::FourCC("DJpa");
inline constexpr uint32_t kChannel = platform::FourCC("DJch");
inline constexpr uint32_t kQueue = platform::FourCC("DJqu");
inline constexpr uint32_t kType = platform::FourCC("DJty");
inline constexpr uint32_t kStatus = platform::FourCC("DJst");
inline constexpr uint32_t kProgress = platform::FourCC("DJpr");
inline constexpr uint32_t kValue = platform::FourCC("DJvl");
inline constexpr uint32_t kOSStatus = platform::FourCC("DJos");
} // namespace SongLoaderParam

enum SongLoaderMessageType : uint32_t {
    kSongLoaderMessage_Stage = 1,        // a stage was reached, or an analysis produced a result
    kSongLoaderMessage_Progress = 2,     // progress within a long step
    kSongLoaderMessage_FatalError = 3,   // the load failed; always the task's last message
    kSongLoaderMessage_AnalysisError = 4 // one analysis failed; the load goes on without its result
};

// Stages (type 1), in the order a full load sends them. Value: 0 unless named.
namespace Stage {
inline constexpr uint32_t kTaskStarted = 1;
inline constexpr uint32_t kPhoneCopyBegins = 25;
inline constexpr uint32_t kPhoneCopyComplete = 26; // value: address of the copy
inline constexpr uint32_t kOpeningMovies = 2;
inline constexpr uint32_t kMoviesOpen = 3; // value: OutputMovieHandle1
inline constexpr uint32_t kExaminingSoundTracks = 4;
inline constexpr uint32_t kSoundTracksFound = 5;
inline constexpr uint32_t kReducingToOneSoundTrack = 6;
inline constexpr uint32_t kMovingMoviesToTask = 7;
inline constexpr uint32_t kStartPointBegins = 8;
inline constexpr uint32_t kStartPointFound = 15; // progress: frame index; value: seconds
inline constexpr uint32_t kNoStartPoint = 16;
inline constexpr uint32_t kStartPointOver = 9; // value: FoundStartPoint
inline constexpr uint32_t kAutoGainBegins = 10;
inline constexpr uint32_t kAutoGainOver = 11; // value: FoundAutoGain
inline constexpr uint32_t kBPMBegins = 12;
inline constexpr uint32_t kInitialEstimate = 17; // value: the tracker's estimate as it gives it
inline constexpr uint32_t kAllAudioFed = 18;
inline constexpr uint32_t kPreAnalysisFinished = 19; // value: twice the tracker's initial estimate
inline constexpr uint32_t kFinalTempo = 20;          // value: FoundBPM
inline constexpr uint32_t kBPMOver = 13;             // value: FoundBPM
inline constexpr uint32_t kMoviesHandedBack = 14;    // the task ends with success
} // namespace Stage

// Progress (type 2).
namespace Progress {
inline constexpr uint32_t kStartPointBlock = 1; // progress: frames read before this block
inline constexpr uint32_t kAutoGainWindow = 2;  // progress: window number from 1; value: its peak
inline constexpr uint32_t kBPMBlock = 3;        // progress: frames fed before this block
inline constexpr uint32_t kPhoneCopy = 4;       // progress: percent copied
} // namespace Progress

// Fatal errors (type 3); 'DJos' carries the failing step's status.
namespace Fatal {
inline constexpr uint32_t kOpeningMovies = 1; // also a count of movies outside 1-2
inline constexpr uint32_t kNoSoundTrack = 6;  // progress: the movie's index from 0; 'DJos' -1
inline constexpr uint32_t kTaskWeight = 8;
inline constexpr uint32_t kPhoneCopy = 11;
// The task failed unexpectedly (an exception); 'DJos' kMemFullErr or kAmbiroGeneralError.
inline constexpr uint32_t kUnexpected = 9;
} // namespace Fatal

// Analysis errors (type 4); 'DJos' carries the failing call's status.
namespace AnalysisError {
inline constexpr uint32_t kStartPointFailed = 1; // from the task, with the analysis's result
inline constexpr uint32_t kAutoGainFailed = 10;  // from the task
inline constexpr uint32_t kBPMFailed = 13;       // from the task
inline constexpr uint32_t kSetFormat = 2;
inline constexpr uint32_t kSetLayout = 3;
inline constexpr uint32_t kGetFormat = 4;
inline constexpr uint32_t kBeginExtraction = 6;
inline constexpr uint32_t kFillBuffer = 7; // progress: frames read so far, or the window number
inline constexpr uint32_t kGetTime = 8;
inline constexpr uint32_t kSetTime = 9;
inline constexpr uint32_t kEndExtraction = 11; // the analysis's result still counts
inline constexpr uint32_t kSongTooShort = 12;  // shorter than two seconds: no auto gain
inline constexpr uint32_t kPreAnalysisBlock = 14;
inline constexpr uint32_t kFinishPreAnalysis = 15;
} // namespace AnalysisError

// Posts one message for `record` to its main event queue. Called on the task's thread
// only; the program receives the messages of one task in the order they were sent. An
// event that cannot be queued is dropped: the sender is not told.
void SendSongLoaderMessage(const SongLoaderData& record, uint32_t type, uint32_t status,
                           uint32_t progress = 0, double value = 0.0, int32_t osStatus = 0);

} // namespace Ambiro
