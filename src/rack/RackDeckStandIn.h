#pragma once
// The deck as the rack creates it until the deck's transport and loading exist: the real
// deck whose transport does nothing, and which empties by dropping its track list.
#include "deck/QuendalF.h"

class RackDeckStandIn : public QuendalF {
public:
    using QuendalF::QuendalF;
    void CueSong() override {}
    void PlayPauseSong() override {}
    void SetIsPaused() override {}
    void NextTrack() override {}
    void PreviousTrack(bool) override {}
    void RunNewAutoTrackStarter() override {}
    // Stops the deck and drops its track list.
    void EmptyCDPlayer() {
        props.IsPlaying = false;
        props.IsPaused = false;
        props.IsCued = false;
        props.IsStuttering = false;
        props.myPlaylist.reset();
    }
};
