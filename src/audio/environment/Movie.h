#pragma once
// The program's movie object: owns one movie handle of the movie layer, whether the song
// loader made it or the program did. Players and the environment's arrays share it; the
// last reference disposes the movie. Main thread only.
#include <cstdint>
#include <memory>

class Movie {
public:
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    // Adopts a handle (the loader's Int64 OutputMovieHandle, or one the program made): from
    // now on the movie belongs to the returned object. A handle that is already adopted and
    // still alive gives its existing object, so it is never disposed twice. Null for a handle
    // that names no movie (0 or below, beyond 32 bits, disposed).
    static std::shared_ptr<Movie> OpenMovieHandleMBS(int64_t handle);

    int32_t Handle() const { return handle_; }
    double DurationSeconds() const;

private:
    explicit Movie(int32_t handle) : handle_(handle) {}
    int32_t handle_;
};

using MovieRef = std::shared_ptr<Movie>;
