#pragma once
// What a deck's jog wheel and its channel's cue switch change on the deck ("CDPlayer" 1-4,
// beside RackDeck): the controls reach the deck through these roles, never its class.
// Main thread only.

// The deck as its jog wheel turns it.
class RackJoggedDeck {
public:
    virtual ~RackJoggedDeck() = default;
    // The playback rate while the wheel's ring is held (0 none; negative backwards), taken
    // by the deck's next SetTempo while it plays.
    virtual void SetCurrentPitchBoost(double rate) = 0;
    // Moves the stutter point by `seconds`; past either end of the track, changes track.
    virtual void MoveStutterByAmount(double seconds) = 0;
    // Loops a short piece at the position; the caller has made sure a movie is loaded.
    virtual void SetIsStuttering() = 0;
};

// The deck as its channel's cue switch sets it.
class RackCueSwitchedDeck {
public:
    virtual ~RackCueSwitchedDeck() = default;
    // Whether the channel goes to the cue output; the environment reads it when it next
    // sets the channel's volumes.
    virtual void SetOutputIsCue(bool on) = 0;
};
