#pragma once
// The placements the rack window has stood at lately, each with its client area there (global
// pixels): a window manager may move a window to where a maximised or full-screen window stands
// before it reports the state, and the placement the window had before that move is its own.
// The manager sends the move and the state together; the window system hands them over in one
// pass of the event loop, or, on a busy machine, in two, the move giving the client area the
// size or the corner it has in the state.
#include "rack/RackPlacement.h"

#include <QRect>

#include <deque>
#include <optional>

class RackPlacementHistory {
public:
    // Notes that the window stands at `placement`, its client area at `client`.
    void Note(const RackPlacement::Placement& placement, const QRect& client);
    // Marks every placement noted so far as one of an earlier pass of the event loop.
    void Settle();
    // The placement from before a move into a state whose client area is `inState`: the last
    // one noted in an earlier pass, and, when the window was `movedThere` before the state was
    // reported, whose client area has neither that size nor that corner; none when there is none.
    std::optional<RackPlacement::Placement> Before(const QRect& inState, bool movedThere) const;

private:
    struct Noted {
        RackPlacement::Placement placement;
        QRect client;
        bool settled;
    };
    // Enough for the moves of a pass or two and the placement before them.
    static constexpr size_t kKept = 16;
    // Oldest first.
    std::deque<Noted> noted_;
};
