#pragma once
// The output settings: which output mode is in force and, for each of the four modes,
// the devices (by unique ID) and channels (numbered from 0 on their device; the first
// channel of a stereo pair in modes 3 and 4) it plays to. Arrays are indexed by deck
// 1-4; element 0 holds nothing. All four modes are kept, so that switching modes finds
// the earlier choices again. Kept apart from the rest of ModOutputs so that the
// preferences model, which loads and saves them, reaches them from below the audio folder.
#include <QString>
#include <array>

namespace ModOutputs {

// 1 one device, mono live and cue channels; 2 a mono channel per deck; 3 stereo live
// and stereo cue devices; 4 a stereo pair per deck.
extern int OutputMode;

extern QString Mode1StereoOutputDeviceUniqueID;
extern int Mode1MasterOutputChannel;
extern int Mode1CueOutputChannel;

extern QString Mode2StereoOutputDeviceUniqueID;
extern std::array<int, 5> Mode2CDPlayerChannel;

extern QString Mode3MasterOutputDeviceUniqueID;
extern int Mode3MasterOutputChannel;
extern QString Mode3CueOutputDeviceUniqueID;
extern int Mode3CueOutputChannel;

extern std::array<QString, 5> Mode4CDPlayerOutputDeviceUniqueID;
extern std::array<int, 5> Mode4CDPlayerOutputChannel;

// Set by the device search: the first device found, and the first other one for cue
// (the same device when only one was found). Empty until devices were found.
extern QString DefaultMasterOutputDeviceUniqueID;
extern QString DefaultCueOutputDeviceUniqueID;

} // namespace ModOutputs
