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

std::optional<RackPlacement::Placement> RackPlacementHistory::Before(const QRect& inState) const {
    for (auto noted = noted_.rbegin(); noted != noted_.rend(); ++noted)
        if (noted->settled && noted->client != inState)
            return noted->placement;
    return std::nullopt;
}
