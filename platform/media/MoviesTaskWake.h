#pragma once
// Wakes the main thread as soon as a time-base callback comes due on an audio thread, so that
// the callback runs at once instead of at the main thread's next tasking tick (up to 10 ms
// later). A deck in loop mode is silent from its track's end until its end-of-track callback
// has cued it and played it again: every millisecond of waiting is heard.

namespace platform::media {

// Audio threads: never blocks, locks or allocates (one write to a non-blocking eventfd).
void WakeMoviesTask() noexcept;

// The descriptor the main thread watches (readable while a wake is pending), made on the first
// call; -1 when the system gave none, and then only the tasking timer calls MoviesTask.
int MoviesTaskWakeDescriptor();

// Main thread, when the descriptor reads readable and before MoviesTask: clears the pending
// wakes, so that the descriptor reads readable again only for a callback that comes due after,
// also while a callback holds the main thread in an event loop of its own (MoviesTask then
// returns at once, and a wake left pending would have that loop call again and again). Not
// from MoviesTask itself: the decks' tasking calls it between the items of a long menu, and a
// system call each time made a 1,800-track menu a third slower.
void ClearMoviesTaskWake() noexcept;

} // namespace platform::media
