#pragma once
// The automatic move to the next track at a track's end (continuous and next play modes).
// The end-of-track callback runs it; its body is queued on the main event loop, so the move
// runs after the callback has returned, never inside it. Main thread only.
#include <memory>

class AutoNextTrackThread : public std::enable_shared_from_this<AutoNextTrackThread> {
public:
    int whichPlayer = 0; // the deck 1-4 whose NextTrack it runs

    virtual ~AutoNextTrackThread() = default;
    // Queues Event_Run; the thread lives until it has run.
    virtual void Run();

protected:
    // Moves deck whichPlayer on, when the rack window is there.
    virtual void Event_Run();
};
