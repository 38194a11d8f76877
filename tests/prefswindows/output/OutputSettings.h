/*
 * Moves the output settings between the ModOutputs globals and a plain value, so that a test can
 * change them freely, compare them in one step and have them put back. InForce copies the globals
 * out and PutInForce writes a value back; the restorer calls the first when it is built and the
 * second when it is destroyed. A new setting has to be added to the struct, both copying functions
 * and PrintTo, while the comparison picks it up by itself.
 */
#pragma once
// Every output setting as one value: read from the output settings, put into them, compared
// and printed. An OutputSettingsRestorer puts the ones in force back when it goes.
#include "audio/ModOutputs.h"

#include <QString>
#include <array>
#include <ostream>

struct OutputSettings {
    int mode = 1;
    QString mode1Device;
    int mode1Master = 0;
    int mode1Cue = 1;
    QString mode2Device;
    // Indexed by deck number, with element 0 belonging to no deck.
    std::array<int, 5> mode2Channels{};
    QString mode3MasterDevice;
    int mode3Master = 0;
    QString mode3CueDevice;
    int mode3Cue = 0;
    std::array<QString, 5> mode4Devices;
    std::array<int, 5> mode4Channels{};

    static OutputSettings InForce() {
        using namespace ModOutputs;
        // Values go to the fields by position, so this order must match the declarations. Swapping
        // two neighbours of the same type, such as the mode 1 master and cue channels, would still
        // compile.
        return {OutputMode,
                Mode1StereoOutputDeviceUniqueID,
                Mode1MasterOutputChannel,
                Mode1CueOutputChannel,
                Mode2StereoOutputDeviceUniqueID,
                Mode2CDPlayerChannel,
                Mode3MasterOutputDeviceUniqueID,
                Mode3MasterOutputChannel,
                Mode3CueOutputDeviceUniqueID,
                Mode3CueOutputChannel,
                Mode4CDPlayerOutputDeviceUniqueID,
                Mode4CDPlayerOutputChannel};
    }
    void PutInForce() const {
        using namespace ModOutputs;
        OutputMode = mode;
        Mode1StereoOutputDeviceUniqueID = mode1Device;
        Mode1MasterOutputChannel = mode1Master;
        Mode1CueOutputChannel = mode1Cue;
        Mode2StereoOutputDeviceUniqueID = mode2Device;
        Mode2CDPlayerChannel = mode2Channels;
        Mode3MasterOutputDeviceUniqueID = mode3MasterDevice;
        Mode3MasterOutputChannel = mode3Master;
        Mode3CueOutputDeviceUniqueID = mode3CueDevice;
        Mode3CueOutputChannel = mode3Cue;
        Mode4CDPlayerOutputDeviceUniqueID = mode4Devices;
        Mode4CDPlayerOutputChannel = mode4Channels;
    }
    // Compares element 0 of the arrays too, which PrintTo leaves out, so two unequal values can
    // print alike.
    bool operator==(const OutputSettings&) const = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails. It must stay in the
// namespace of OutputSettings.
inline void PrintTo(const OutputSettings& s, std::ostream* out) {
    const auto ints = [](const std::array<int, 5>& values) {
        return std::to_string(values[1]) + "," + std::to_string(values[2]) + "," + std::to_string(values[3]) +
               "," + std::to_string(values[4]);
    };
    *out << "mode " << s.mode << " | 1: " << s.mode1Device.toStdString() << " " << s.mode1Master << "/"
         << s.mode1Cue << " | 2: " << s.mode2Device.toStdString() << " " << ints(s.mode2Channels)
         << " | 3: " << s.mode3MasterDevice.toStdString() << " " << s.mode3Master << ", "
         << s.mode3CueDevice.toStdString() << " " << s.mode3Cue << " | 4: " << s.mode4Devices[1].toStdString()
         << "," << s.mode4Devices[2].toStdString() << "," << s.mode4Devices[3].toStdString() << ","
         << s.mode4Devices[4].toStdString() << " " << ints(s.mode4Channels);
}

class OutputSettingsRestorer {
public:
    OutputSettingsRestorer() = default;
    ~OutputSettingsRestorer() { saved_.PutInForce(); }
    // A copy would write the same saved values back a second time, at the end of its own life.
    OutputSettingsRestorer(const OutputSettingsRestorer&) = delete;
    OutputSettingsRestorer& operator=(const OutputSettingsRestorer&) = delete;

private:
    // Read when the restorer is built, so it must be created before the test changes a setting.
    OutputSettings saved_ = OutputSettings::InForce();
};
