#pragma once
// The audio environment in use, and the time-base callbacks of each deck: the end-of-track
// callback on the master movie's clock, and the one-shot callback that starts a slaved cue
// movie. Tables are indexed by deck 1-4 (index 0 stays empty); a callback record of 0 and
// an empty procedure mean none. Callbacks run on the main thread inside TaskAllChannels;
// an exception raised in one goes to the unhandled-exception report, never back through
// the movie layer. Main thread only.
#include "audio/environment/AMB_Base.h"
#include "media/TimeBase.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ModAmbiro {

// The one current environment; null until one is made.
extern std::unique_ptr<AMB_Base> Ambiro;

extern std::array<int32_t, 5> MasterMovieStop_CallbackPointer;
extern std::array<platform::media::CallBackProc, 5> MasterMovieStop_ProcUPP;
extern std::array<int32_t, 5> SlaveMoviesCallBackPointer;
extern std::array<platform::media::CallBackProc, 5> SlaveMoviesProcUPP;

// Arms the end-of-track callback on the movie's clock, removing one the deck had first.
void MasterMovieStop_RegisterCallback(int deck, int32_t movie);
// Cancels and disposes the deck's end-of-track callback, and its slaving callback with it:
// a cancelled callback is never delivered. Harmless when there is none.
void MasterMovieStop_RemoveCallback(int deck);
void MasterMovieStop_RemoveAllCallbacks();
// Stops the master movie at its end and applies the deck's play mode.
void MasterMovieStop_CallbackProc(int32_t callbackRecord, int64_t inRefCon);

// Slaves the cue movie's clock to the master's and arms the one-shot callback that sets
// the cue movie's rate once the master's clock runs forwards through time 0.
void Slaved_Shared_EnslaveMovies(int deck, int32_t master, int32_t cue);
// Cancels and disposes the deck's slaving callback; harmless when there is none.
void SlaveMovies_RemoveCallback(int deck);
void SlaveMovies_CallbackProc(int32_t callbackRecord, int64_t inRefCon);

// The environment, or the nil-object error where a use needs it.
AMB_Base& CheckedAmbiro();

// Replaces the environment with one for ModOutputs::OutputMode: 1 AMB_Mode1, 2 and 4
// AMB_Mode2or4, any other AMB_Mode3. The old one is released first, with nothing stopped on
// its behalf (the callers empty the decks); the new one is stored only once made, so an
// error from binding the players (no rack window) leaves none.
void InitialiseAmbiro(bool inInitialiseMoviePlayers);

} // namespace ModAmbiro
