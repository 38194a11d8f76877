#pragma once
// The main thread's servicing of the movies (time-base callbacks) when no long loop does it:
// `task` runs as soon as a callback comes due on an audio thread (the movie layer's wake), and
// about every 10 ms besides (all there is where the system gives no eventfd), while the
// returned object lives.
#include <functional>
#include <memory>

class QObject;

std::unique_ptr<QObject> StartMovieTasking(std::function<void()> task);
