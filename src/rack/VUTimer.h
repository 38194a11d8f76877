#pragma once
// The mixer's level meter timer (the rack's "MultiVUTimer", 100 ms, made switched off).
// While it runs, each tick hands the decks' levels to the six meters: each master meter the
// loudest loaded deck on its side of the live output (in output mode 1, a mono output, the
// louder side on both), and each channel meter its deck's cue-side level while the channel's
// cue switch is on. Levels pass on as the environment reports them (0 silence, 255 full
// scale; more with the gain knob up). It draws nothing while the mixer is minimised or
// hidden or the output mode mixes outside the program (2 and 4). A deck starting to play
// in mode 1 or 3 starts it; it stops, clearing the meters and their peaks, once no deck
// plays or stutters. Main thread only.
#include "controls/StartStopTimer.h"

class VUTimer : public StartStopTimer {
public:
    using StartStopTimer::StartStopTimer;

    // Stops the timer when no deck 1-4 plays or stutters; nothing without a rack window.
    void SuggestStop() override;
    // Clears the six meters and their held peaks.
    void StopAction() override;

protected:
    void Event_Action() override;
};
