#pragma once
// What a change of the preferences has the rack window do afterwards: empty the decks, let
// the VU meters' timer stop, show or hide a rack device and redraw the window. The rack
// window carries them out while it exists. Main thread only.
#include <string_view>

class RackFollowUps {
public:
    virtual ~RackFollowUps() = default;
    // Empties deck 1-4, whether it holds a track or not.
    virtual void EmptyCDPlayer(int deck) = 0;
    // Stops the VU meters' timer unless a deck plays or stutters.
    virtual void SuggestVUTimerStop() = 0;
    // Shows or hides the rack device of that name and index (RackControls' names), which
    // then stores its state in the display preferences.
    virtual void ShowRackDevice(std::string_view name, int index) = 0;
    virtual void HideRackDevice(std::string_view name, int index) = 0;
    // Redraws the whole rack window.
    virtual void RefreshRack() = 0;
};
