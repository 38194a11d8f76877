// The output settings group of the preferences model.
#include "prefs/ModPrefs.h"
#include "prefs/PrefBinding.h"
#include "prefs/PrefsDialogs.h"
#include "roles/audio/ModOutputsSettings.h"

#include <QStringList>
#include <algorithm>

namespace ModPrefs {

namespace {

using namespace ModOutputs;

const QString& masterDefault() {
    return DefaultMasterOutputDeviceUniqueID;
}

const QString& cueDefault() {
    return DefaultCueOutputDeviceUniqueID;
}

PrefGroup outputModeGroup() {
    return {IntPref{"OutputMode", &OutputMode, 1, PrefBindings::InRange(1, 4)}};
}

PrefGroup mode1Group() {
    return {
        IntPref{"Mode1MasterOutputChannel", &Mode1MasterOutputChannel, 0},
        IntPref{"Mode1CueOutputChannel", &Mode1CueOutputChannel, 1},
        StringPref{"Mode1StereoOutputDeviceUniqueID", &Mode1StereoOutputDeviceUniqueID, masterDefault()},
    };
}

PrefGroup mode2Group() {
    PrefGroup group;
    for (int deck = 1; deck <= 4; ++deck) {
        // Decks 1 and 3 on the first channel, 2 and 4 on the second.
        group.push_back(IntPref{QStringLiteral("Mode2CDPlayerChannel%1").arg(deck),
                                &Mode2CDPlayerChannel[deck], (deck + 1) % 2});
    }
    group.push_back(
        StringPref{"Mode2StereoOutputDeviceUniqueID", &Mode2StereoOutputDeviceUniqueID, masterDefault()});
    return group;
}

PrefGroup mode3Group() {
    return {
        StringPref{"Mode3MasterOutputDeviceUniqueID", &Mode3MasterOutputDeviceUniqueID, masterDefault()},
        IntPref{"Mode3MasterOutputChannel", &Mode3MasterOutputChannel, 0},
        StringPref{"Mode3CueOutputDeviceUniqueID", &Mode3CueOutputDeviceUniqueID, cueDefault()},
        IntPref{"Mode3CueOutputChannel", &Mode3CueOutputChannel, 0},
    };
}

PrefGroup mode4Group() {
    PrefGroup group;
    for (int deck = 1; deck <= 4; ++deck) {
        // Decks 1 and 3 on the master device, 2 and 4 on the cue device.
        group.push_back(StringPref{QStringLiteral("Mode4CDPlayerOutputDevice%1UniqueID").arg(deck),
                                   &Mode4CDPlayerOutputDeviceUniqueID[deck],
                                   deck % 2 == 1 ? masterDefault() : cueDefault()});
        group.push_back(IntPref{QStringLiteral("Mode4CDPlayerOutputChannel%1").arg(deck),
                                &Mode4CDPlayerOutputChannel[deck], 0});
    }
    return group;
}

// A channel setting and the device it plays on; `width` is 1 for a mono channel and 2
// for the first channel of a stereo pair.
struct ChannelUse {
    int* channel;
    const QString* device;
    int defaultChannel;
    int width;
};

std::vector<ChannelUse> channelUses() {
    std::vector<ChannelUse> uses{
        {&Mode1MasterOutputChannel, &Mode1StereoOutputDeviceUniqueID, 0, 1},
        {&Mode1CueOutputChannel, &Mode1StereoOutputDeviceUniqueID, 1, 1},
        {&Mode3MasterOutputChannel, &Mode3MasterOutputDeviceUniqueID, 0, 2},
        {&Mode3CueOutputChannel, &Mode3CueOutputDeviceUniqueID, 0, 2},
    };
    for (int deck = 1; deck <= 4; ++deck) {
        uses.push_back({&Mode2CDPlayerChannel[deck], &Mode2StereoOutputDeviceUniqueID, (deck + 1) % 2, 1});
        uses.push_back({&Mode4CDPlayerOutputChannel[deck], &Mode4CDPlayerOutputDeviceUniqueID[deck], 0, 2});
    }
    return uses;
}

// A channel below 0, or beyond the channels of a device that is present, would make
// the audio environment address a channel the device lacks: such a value gets its
// default. The channels of a missing device are left for the user to choose again.
void fallBackFromChannelsOutOfRange() {
    const OutputDeviceList* devices = Neighbours().outputDevices;
    for (const ChannelUse& use : channelUses()) {
        const int available = devices ? devices->OutputChannelCount(*use.device) : 0;
        const bool outOfRange = *use.channel < 0 || (available > 0 && *use.channel + use.width > available);
        if (outOfRange)
            *use.channel = use.defaultChannel;
    }
}

// The devices the mode in force plays to, in the order they are checked.
QStringList devicesOfMode(int mode) {
    switch (mode) {
    case 1:
        return {Mode1StereoOutputDeviceUniqueID};
    case 2:
        return {Mode2StereoOutputDeviceUniqueID};
    case 3:
        return {Mode3MasterOutputDeviceUniqueID, Mode3CueOutputDeviceUniqueID};
    case 4:
        return {Mode4CDPlayerOutputDeviceUniqueID.begin() + 1, Mode4CDPlayerOutputDeviceUniqueID.end()};
    default:
        return {};
    }
}

// Settings stored by an earlier version name a device by an older form of its unique ID:
// they are given the device's current ID, which the preferences keep from now on.
void renameDevicesStoredInAnOlderForm() {
    const OutputDeviceList* devices = Neighbours().outputDevices;
    if (!devices)
        return;
    std::vector<QString*> settings{&Mode1StereoOutputDeviceUniqueID, &Mode2StereoOutputDeviceUniqueID,
                                   &Mode3MasterOutputDeviceUniqueID, &Mode3CueOutputDeviceUniqueID};
    for (int deck = 1; deck <= 4; ++deck)
        settings.push_back(&Mode4CDPlayerOutputDeviceUniqueID[deck]);
    for (QString* setting : settings)
        *setting = devices->CurrentUniqueID(*setting);
}

bool aDeviceIsMissing() {
    const OutputDeviceList* devices = Neighbours().outputDevices;
    if (!devices)
        return false;
    const QStringList wanted = devicesOfMode(OutputMode);
    return std::any_of(wanted.begin(), wanted.end(),
                       [devices](const QString& id) { return !devices->OutputDeviceExists(id); });
}

} // namespace

void LoadPrefsOutputs() {
    for (const PrefGroup& group : {outputModeGroup(), mode1Group(), mode2Group(), mode3Group(), mode4Group()})
        PrefBindings::Load(group);
    renameDevicesStoredInAnOlderForm();
    fallBackFromChannelsOutOfRange();
    if (!aDeviceIsMissing())
        return;
    PrefsDialogs::ShowOutputDeviceMissing(OutputMode);
    if (PreferenceWindows* windows = Neighbours().windows)
        windows->ShowOutputPreferencesWithoutCancel();
}

void SavePrefsOutputs() {
    PrefBindings::Save(outputModeGroup());
    SavePrefsOutputs_Mode1();
    SavePrefsOutputs_Mode2();
    SavePrefsOutputs_Mode3();
    SavePrefsOutputs_Mode4();
}

void SavePrefsOutputs_Mode1() {
    PrefBindings::Save(mode1Group());
}

void SavePrefsOutputs_Mode2() {
    PrefBindings::Save(mode2Group());
}

void SavePrefsOutputs_Mode3() {
    PrefBindings::Save(mode3Group());
}

void SavePrefsOutputs_Mode4() {
    PrefBindings::Save(mode4Group());
}

} // namespace ModPrefs
