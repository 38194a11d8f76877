#pragma once
// The output settings: which output mode is in force and, for each of the four modes,
// the devices (by unique ID) and channels (numbered from 0 on their device; the first
// channel of a stereo pair in modes 3 and 4) it plays to. Arrays are indexed by deck
// 1-4; element 0 holds nothing. All four modes are kept, so that switching modes finds
// the earlier choices again.
#include "audio/GenericAudioDevice.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CAAudioDevice;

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

// A usable output device under its unique ID.
struct OutputDeviceEntry {
    QString uniqueID;
    std::shared_ptr<CAAudioDevice> device;
};
// The usable output devices: those a hardware output unit drives with two or more output
// channels, once per unique ID (a later device with the same unique ID takes the place of
// the earlier one), in the order they were first found. None before the first search.
extern std::optional<std::vector<OutputDeviceEntry>> GenericOutputDevices;

// Rebuilds the device list from the attached devices and, when it is not empty, chooses
// the defaults above; devices handed out earlier stay valid. With no usable device it
// shows the error box "No sound devices were found" and returns false, leaving the
// defaults as they were. When the only device is the program's silent one it shows the
// same box, lists that device and returns true.
bool FindAllOutputDevices();
// 0 before the first search.
int GetNumberOfOutputDevices();
// The device at that position of the list (from 0); null outside the list.
std::shared_ptr<GenericAudioDevice> GetOutputDevice(int index);
// Whether a listed device has exactly this unique ID (letter case counts, as it does
// where the device is looked up to play).
bool OutputDeviceExists(const QString& uniqueID);
// The unique ID a stored device setting means now: the same text unless an earlier version
// stored the device under another form of its ID.
QString CurrentUniqueID(const QString& storedID);
// The listed device with exactly this unique ID; null when none.
std::shared_ptr<GenericAudioDevice> FindOutputDevice(const QString& uniqueID);

// Whether the on-screen mixer, or the crossfader, takes part in the sound: false without a
// rack window or an environment, else when the environment mixes on screen and the rack
// shows the device.
bool UseInternalMixer();
bool UseCrossfader();

} // namespace ModOutputs
