// The output settings live below the audio folder with their declarations: the preferences
// model loads and saves them, and the audio folder plays by them.
#include "roles/audio/ModOutputsSettings.h"

namespace ModOutputs {

int OutputMode = 0;

QString Mode1StereoOutputDeviceUniqueID;
int Mode1MasterOutputChannel = 0;
int Mode1CueOutputChannel = 0;

QString Mode2StereoOutputDeviceUniqueID;
std::array<int, 5> Mode2CDPlayerChannel{};

QString Mode3MasterOutputDeviceUniqueID;
int Mode3MasterOutputChannel = 0;
QString Mode3CueOutputDeviceUniqueID;
int Mode3CueOutputChannel = 0;

std::array<QString, 5> Mode4CDPlayerOutputDeviceUniqueID;
std::array<int, 5> Mode4CDPlayerOutputChannel{};

QString DefaultMasterOutputDeviceUniqueID;
QString DefaultCueOutputDeviceUniqueID;

} // namespace ModOutputs
