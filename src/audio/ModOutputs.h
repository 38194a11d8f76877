#pragma once
// The output devices: the list of usable devices, found by unique ID, and whether the
// on-screen mixer and the crossfader take part in the sound. The settings they are chosen
// by (output mode, devices and channels per mode) are in ModOutputsSettings.h.
#include "audio/GenericAudioDevice.h"
#include "roles/audio/ModOutputsSettings.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CAAudioDevice;

namespace ModOutputs {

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
