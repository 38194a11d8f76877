#pragma once
// The actions a controller's script calls when a button that keeps a control moving goes
// down: each starts a key-repeat timer of the control's kind, which steps the control while
// the controller reports the button held and ends at its release. Nothing moves in the
// action itself. A start whose condition fails (no rack, the mixer or crossfader not in use,
// the deck hidden or loading, a bend already running) does nothing; a deck the rack lacks
// raises the nil-object error at once. Main thread only.
#include "script/Value.h"

class ControllerInterface;
class DJController;

namespace KeyRepeatActions {

enum class Kind {
    ChannelGain,      // channel 1-4
    ChannelHi,        // channel 1-4
    ChannelMid,       // channel 1-4
    ChannelLow,       // channel 1-4
    ChannelVolume,    // channel 1-4
    MasterVolume,     // no index
    HeadphonesVolume, // no index
    Crossfader,       // no index
    Tempo,            // deck 1-4
    JogWheel,         // deck 1-4
    ShuttleWheel,     // deck 1-4
    PitchBend,        // deck 1-4; direction -1 bends down, any other value up
};

// `index` is read only by the kinds that have one.
void Start(DJController& controller, Kind kind, const platform::script::Value& elementID, int direction,
           int index);

void AddRows(ControllerInterface& table);

} // namespace KeyRepeatActions
