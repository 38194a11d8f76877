#pragma once
// The movie player control of the rack window: a non-visual holder of the movie a deck
// shows, with its position, looping, play and stop. The rack window makes twelve, one of
// each class per deck. Main thread only.
#include "audio/environment/Movie.h"
#include "roles/rack/Rack.h"

class MoviePlayerControl : public RackControl {
public:
    // The movie shown; null empties the player (the movie goes once nothing else holds it).
    const MovieRef& Movie() const { return movie_; }
    void SetMovie(MovieRef movie);

    // Seconds from the movie's start; 0 without a movie.
    double Position() const;
    void SetPosition(double seconds);

    bool Looping() const { return looping_; }
    void SetLooping(bool looping);

    // Starts the movie at its preferred rate / stops it.
    void Play();
    void Stop();

private:
    MovieRef movie_;
    bool looping_ = false;
};

// The rack's three player arrays ("MasterCDSoundPlayer", "SlaveCDSoundPlayer",
// "StutterCDSoundPlayer") each have a class of their own.
class MasterMoviePlayer : public MoviePlayerControl {};
class SlaveMoviePlayer : public MoviePlayerControl {};
class StutterMoviePlayer : public MoviePlayerControl {};
