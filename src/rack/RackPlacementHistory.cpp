#include "rack/RackPlacementHistory.h"

void RackPlacementHistory::Note(const RackPlacement::Placement& placement, const QRect& client) {
    noted_.push_back({placement, client, false});
    if (noted_.size() > kKept)
        noted_.pop_front();
}

void RackPlacementHistory::Settle() {
    for (Noted& noted : noted_)
        noted.settled = true;
}

std::optional<RackPlacement::Placement> RackPlacementHistory::Before(const QRect& inState,
                                                                     bool movedThere) const {
    // Qt hands a move over as a resize at the old corner and a move: each shares the size or
    // the corner of the client area in the state.
    const auto intoTheState = [&inState](const QRect& client) {
        return client.size() == inState.size() || client.topLeft() == inState.topLeft();
    };
    for (auto noted = noted_.rbegin(); noted != noted_.rend(); ++noted)
        if (noted->settled && !(movedThere && intoTheState(noted->client)))
            return noted->placement;
    return std::nullopt;
}
