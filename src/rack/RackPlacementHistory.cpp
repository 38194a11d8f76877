#include "rack/RackPlacementHistory.h"

void RackPlacementHistory::Note(const RackPlacement::Placement& placement, int64_t microseconds) {
    if (!noted_.empty() && noted_.back().second == placement)
        return;
    noted_.emplace_back(microseconds, placement);
    // A placement given up before the transition time is never asked for again.
    while (noted_.size() > 1 && noted_[1].first <= microseconds - kTransitionMicroseconds)
        noted_.pop_front();
}

std::optional<RackPlacement::Placement> RackPlacementHistory::At(int64_t microseconds) const {
    if (noted_.empty())
        return std::nullopt;
    RackPlacement::Placement result = noted_.front().second;
    for (const auto& [since, placement] : noted_)
        if (since <= microseconds)
            result = placement;
    return result;
}
