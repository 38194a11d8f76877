#pragma once
// The main-thread timer that services the movies (time-base callbacks) when no long loop
// does it: `task` runs about every 10 ms while the returned object lives.
#include <functional>
#include <memory>

class QObject;

std::unique_ptr<QObject> StartMovieTasking(std::function<void()> task);
