#pragma once
// A task that lowers its weight (SetCurrentTaskWeight) passes its smaller share of the
// processor on to every thread it starts: on Linux a new thread inherits its creator's nice
// value, and an unprivileged thread cannot take it back. A thread that serves the program
// beyond that task's own work (an audio device's, a movie's decoder, the releaser) is started
// through RunAtNormalShare: from a weighted task the start runs on a thread of the program's
// own share, elsewhere in place.
#include <functional>

namespace platform::tasks {

// Runs `work` and returns once it has run, passing on what it throws. `work` must not wait for
// the calling task.
void RunAtNormalShare(const std::function<void()>& work);

// Starts the thread RunAtNormalShare hands work to. Task::start calls it on the starting
// thread, before any task can change its weight, so that thread keeps the program's share.
void PrepareNormalShare();

} // namespace platform::tasks
