#pragma once
// The actions with which a controller works the rack's mixer and crossfader: the channels'
// gain and EQ knobs and volume faders, the master fader, the headphone level knob, the
// crossfader with its punches and side selectors, and the cue switches. Each moves the
// rack's own control as a mouse gesture would, so the control applies the change and tells
// the controllers. Positions are exchanged on 0..N (127, 255 or the caller's N).
//
// The mixer actions do nothing while the on-screen mixer takes no part in the sound, the
// crossfader ones while the crossfader takes none; getters then answer -1 (-1.0, False).
// An index the rack has no control for (channel 5, a knob on channel 0) raises the
// nil-object error before anything changes. Main thread only.
class ControllerInterface;
class DJControllerActions;

namespace MixerActions {

// The knobs and faders that share the seven moves and readings below.
enum class Target {
    ChannelGain,      // "ChannelGain" 1-4
    ChannelHi,        // "ChannelHi" 1-4
    ChannelMid,       // "ChannelMid" 1-4
    ChannelLow,       // "ChannelLow" 1-4
    ChannelVolume,    // "ChannelVolSlider" 1-4 (0 reaches the master fader)
    MasterVolume,     // "ChannelVolSlider" 0; no channel
    HeadphonesVolume, // "CueLevelTwister"; no channel
    Crossfader,       // "CrossFader"; no channel
};

// `channel` is read only by the targets that have one. A knob turns by -2 degrees per unit;
// a fader moves `amount` pixels down (crossfader: right). Any amount is safe.
void MoveByAmount(Target target, int amount, int channel);
// Nothing for a value outside 0..N or an N below 1. A volume of N is the fader's top; the
// crossfader is handed the value as it is (0 the left end).
void SetPosition0toN(Target target, int value, int channel, int N);
// The reading on 0..N: knobs and volume faders read what was set; the crossfader reads N at
// its left end. -1 while the target's part of the rack takes no part.
int GetPosition0toN(Target target, int channel, int N);

// The crossfader's own moves.
void CrossfaderCentre();
void CrossfaderMoveToFullLeft();
void CrossfaderMoveToFullRight();
// Remembers where the knob stands and throws it to one end; a stop puts it back to the place
// remembered last, whichever side was punched. `actions` keeps CrossfaderIsPunching.
void CrossfaderPunchStart(DJControllerActions& actions, bool left);
void CrossfaderPunchStop(DJControllerActions& actions);
// The knob positions in pixels; -1 while the crossfader takes no part.
struct CrossfaderZ {
    int minZ, lastZ, centreZ, maxZ;
};
CrossfaderZ CrossfaderPositions();
// The crossfader's gain for mixer channel 1-4 (0.0-1.0); -1.0 while it takes no part or for
// any other channel.
double CrossfaderChannelAmount0to1(int channel);
// Selector 1-8 (channels 1-4 on the left, then on the right).
void ToggleCrossfaderSelecter(int selector);
bool CrossfaderChannelIsActive(int selector);
bool CrossfaderIsInUse();

// A channel's headphone cue (1-4).
void ToggleMixerCue(int channel);
bool ChannelMixerCueState(int channel);
bool InternalMixerIsInUse();

// The scripts' rows for all of the above.
void AddRows(ControllerInterface& table);

} // namespace MixerActions
