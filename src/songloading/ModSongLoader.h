#pragma once
// The song loader's module: the road of a track from the library to a deck, and the iTunes
// helper that writes the analysis values of a track that leaves its deck back to iTunes.
//
// Loading: a deck hands a track to CreateSongLoaderForTrackLoadIntoCDPlayer, which fills one
// of Ambiro's SongLoader objects and starts its task. The task reports by events on the main
// event queue; the handler shows their progress on the deck's title line and the
// controllers' displays, sends a failure to the deck, and on success waits for the task's
// end, stores the values found, hands the movies to the audio environment and tells the
// deck. A newer load of a deck wins: messages of any loader but the deck's current one are
// dropped, and a replaced loader takes the movies it never handed over with it.
// Main thread only.
//
// iTunes helper: no helper ships for Linux; a user
// installs one as QuendaliTunesHelper in $XDG_DATA_HOME/Quendal (or a package in the
// resources folder). It is run by absolute path with twelve arguments (iTunesHelperArguments),
// never through a shell.
#include "core/ExternalCommand.h"
#include "library/iTunesHelperValues.h"

#include "plugin/PluginObject.h"
#include "tasks/NotificationQueue.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CDPlayerPlaylist;
class CDPlayerTrack;

namespace ModSongLoader {

// --- Loading -------------------------------------------------------------------------------

// Per deck 1-4 (element 0 unused): the deck's latest loader, from its creation until the
// deck's next load replaces it; the track it loads; the loader's record address (its
// myParametersRef, which every message carries); whether its movies went to the environment.
extern std::array<platform::plugin::PluginObject, 5> mySongLoader;
extern std::array<std::shared_ptr<CDPlayerTrack>, 5> myTracksBeingLoaded;
extern std::array<int64_t, 5> myLoaderParametersRef;
extern std::array<bool, 5> myLoaderResultsTakenOver;

// Starts loading entry `index` of the deck's list into deck 1-4 and returns at once: true
// when the load is in flight (its outcome comes later). A local track whose file is missing,
// a missing Ambiro and a task that cannot start go to the deck's LoadNewTrack_Failed before
// this returns false; with no rack window nothing happens (false).
bool CreateSongLoaderForTrackLoadIntoCDPlayer(int deck, CDPlayerPlaylist& playlist, int index);

// Cancels the deck's load in flight, if any: its loader is released (the task cancelled and
// joined, movies it never handed over disposed), so no outcome of it reaches the deck.
void CancelSongLoaderOfCDPlayer(int deck);

// Installs the handler of the loaders' messages on the main event queue (once; again does
// nothing). A refusal shows the fatal message box.
void InstallSongLoaderThreadMessageProc();

// Acts on one message: `record` is the sender's myParametersRef, `queue` the queue of its
// task's end. Messages of any loader but the deck's current one, and of decks outside 1-4,
// are dropped. Always 0: every song-loader message counts as handled.
int32_t ProcessSongLoaderMessage(int64_t record, int deck, int32_t type, int32_t status, uint32_t progress,
                                 platform::tasks::QueueId queue);

// Waits for the task's termination notice on `queue`, servicing the movies after each wait
// of at most 10 ms so that playing decks keep sounding.
void WaitUntilThreadHasCompleted(platform::tasks::QueueId queue);

// Takes the finished load of the deck over, once: stores the values it found in the track,
// refreshes the track's grid row, hands the movies to the environment, sets their render
// quality for pitch lock and tells the deck.
void CleanUpAfterSuccessfulThreadCompletion(int deck);

// The movies' render quality the pitch-lock preferences ask (none with pitch lock off). Loads
// open their movies at it, so that setting it at completion builds nothing on this thread.
std::optional<uint32_t> PitchLockRenderQuality();

// Releases every deck's loader (each cancels and joins its task; movies it never handed over
// are disposed) and forgets the tracks. At quit, before the environment and the platform go.
void ReleaseSongLoaders();

// --- iTunes helper -------------------------------------------------------------------------

inline constexpr const char* kiTunesHelperName = "QuendaliTunesHelper";

// Every helper started and not yet seen ended; those still here at quit keep running.
extern std::vector<std::unique_ptr<ExternalCommand>> iTunesUpdaterScriptShells;

// Where the helper is looked for, in order: $XDG_DATA_HOME/Quendal, then the resources.
QStringList iTunesHelperFolders();

// Drops the helpers that have ended, then starts one for these values and returns at once.
// True when it started; false when none is installed or it could not start (one log line,
// nothing on screen). `finished` is called on the main thread when a started helper ends.
bool RuniTunesHelper(const iTunesHelperValues& values, ExternalCommand::FinishedAction finished = {});

} // namespace ModSongLoader
