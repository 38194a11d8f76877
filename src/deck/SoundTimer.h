#pragma once
// The decks' display timer (the rack's "CDSoundTimer", 30 ms, made switched off): while it
// runs, each tick moves the time and position slider of every playing deck and flips the play
// light of every paused or stuttering deck at each new second of the wall clock. A deck that
// starts playing starts it; a cue suggests a stop, taken once no deck is busy. Main thread only.
#include "controls/StartStopTimer.h"

class SoundTimer : public StartStopTimer {
public:
    using StartStopTimer::StartStopTimer;

    // Stops the running timer unless some deck 1-4 is paused, stuttering or playing.
    void SuggestStop() override;

protected:
    void Event_Action() override;
};
