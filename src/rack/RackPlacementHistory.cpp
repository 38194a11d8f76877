#include "rack/RackPlacementHistory.h"

void RackPlacementHistory::Note(const RackPlacement::Placement& placement) {
    noted_.push_back({placement, false});
}

void RackPlacementHistory::Settle() {
    if (noted_.empty())
        return;
    const RackPlacement::Placement last = noted_.back().placement;
    noted_.assign(1, {last, true});
}

std::optional<RackPlacement::Placement> RackPlacementHistory::Settled() const {
    if (noted_.empty() || !noted_.front().settled)
        return std::nullopt;
    return noted_.front().placement;
}
