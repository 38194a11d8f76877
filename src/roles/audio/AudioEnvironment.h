#pragma once
// The audio environment as start-up, shutdown, the library, the preferences and the
// controllers use it: the decks' movies and players for the output mode in force.
class AudioEnvironment {
public:
    virtual ~AudioEnvironment() = default;
    // Replaces the current environment with a new one for ModOutputs::OutputMode.
    virtual void InitialiseAmbiro(bool initialiseMoviePlayers) = 0;
    // Whether an environment was created.
    virtual bool Exists() const = 0;
    // Installs the handler of the song loader's messages; a refusal shows a fatal message.
    virtual void InstallSongLoaderThreadMessageProc() = 0;
    // Cancels the end-of-track callbacks of decks 1-4.
    virtual void MasterMovieStop_RemoveAllCallbacks() = 0;
    // Drops the environment's master and slave movies and movie players of deck 1-4,
    // in that order, so that they are released.
    virtual void ReleaseDeckMovies(int deck) = 0;
    // At program end: ends the loads in flight (their movies never adopted are disposed),
    // stops the audio streams, then releases the environment with its movies and inserts,
    // before the platform's own objects go.
    virtual void ReleaseAmbiro() = 0;
    // Services every movie once, so that decks keep sounding and their callbacks run while
    // a long loop holds the main thread. Nothing without an environment.
    virtual void TaskAllChannels() = 0;
    // Whether deck 1-4 has a track loaded; false without an environment.
    virtual bool MovieIsLoaded(int deck) = 0;
    // Whether the output mode mixes the decks itself (internal mixer and crossfader shown);
    // false without an environment.
    virtual bool UsesInternalMixerAndCrossfader() = 0;
};
