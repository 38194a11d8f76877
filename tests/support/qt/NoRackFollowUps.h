#pragma once
// Follow-ups of a change of preferences for tests without a rack window: nothing happens.
#include "roles/rack/RackFollowUps.h"

class NoRackFollowUps : public RackFollowUps {
public:
    void EmptyCDPlayer(int) override {}
    void SuggestVUTimerStop() override {}
    void ShowRackDevice(std::string_view, int) override {}
    void HideRackDevice(std::string_view, int) override {}
    void RefreshRack() override {}
};
