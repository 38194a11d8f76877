#pragma once
// The placements the rack window has stood at lately: a window manager may move a window to
// where a maximised or full-screen window stands before it reports the state, and the placement
// the window had before those moves is its own. The manager sends the moves and the state
// together, and the window system hands them over in one pass of the event loop: a placement
// is settled once the loop has come round after it.
#include "rack/RackPlacement.h"

#include <deque>
#include <optional>

class RackPlacementHistory {
public:
    // Notes that the window stands at `placement`, not yet settled.
    void Note(const RackPlacement::Placement& placement);
    // Settles every placement noted so far.
    void Settle();
    // The last placement settled: the one from before the moves of this pass of the event loop;
    // none when none was.
    std::optional<RackPlacement::Placement> Settled() const;

private:
    struct Noted {
        RackPlacement::Placement placement;
        bool settled;
    };
    // Oldest first; one settled placement, and those noted since.
    std::deque<Noted> noted_;
};
