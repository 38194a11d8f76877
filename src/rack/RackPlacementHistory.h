#pragma once
// The placements the rack window has stood at, each from when, kept for a moment: a window
// manager may move a window to where a maximised or full-screen window stands before it
// reports the state, and the placement the window had before that move is its own.
#include "rack/RackPlacement.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

class RackPlacementHistory {
public:
    // How long before it reports a state the window manager's moves into it may come, in
    // microseconds: far longer than the two take to arrive, far shorter than a person takes to
    // move a window and then maximise it.
    static constexpr int64_t kTransitionMicroseconds = 500'000;

    // Notes that the window stands at `placement` from `microseconds` on (Clock::Microseconds).
    void Note(const RackPlacement::Placement& placement, int64_t microseconds);
    // Where the window stood at `microseconds`: the placement last noted at or before it, the
    // first one noted when all came later; none when none was noted.
    std::optional<RackPlacement::Placement> At(int64_t microseconds) const;

private:
    // Oldest first: the last one older than the transition time, and those noted since.
    std::deque<std::pair<int64_t, RackPlacement::Placement>> noted_;
};
