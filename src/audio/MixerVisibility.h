#pragma once
// What decides whether the on-screen mixer and crossfader are in play: the audio environment
// of the output mode in force, and whether the rack window shows them. The rack window
// provides it while it exists (ModOutputs::SetMixerVisibility).
class MixerVisibility {
public:
    virtual ~MixerVisibility() = default;

    // Whether the environment mixes the decks itself (output modes 1 and 3).
    virtual bool UsesInternalMixerAndCrossfader() const = 0;
    // Whether the rack's first internal mixer, or its first crossfader, is hidden.
    virtual bool InternalMixerHidden() const = 0;
    virtual bool CrossfaderHidden() const = 0;
};
