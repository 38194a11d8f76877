#pragma once
// Every output setting and stutter preference the audio environment reads, saved when made
// and put back when it goes, so that a test may change them.
#include "audio/ModOutputs.h"
#include "prefs/ModPrefs.h"

#include <QString>
#include <array>

class SavedOutputSettings {
public:
    SavedOutputSettings() = default;
    ~SavedOutputSettings() {
        ModOutputs::OutputMode = mode_;
        ModOutputs::Mode2StereoOutputDeviceUniqueID = mode2Device_;
        ModOutputs::Mode2CDPlayerChannel = mode2Channels_;
        ModOutputs::Mode4CDPlayerOutputDeviceUniqueID = mode4Devices_;
        ModOutputs::Mode4CDPlayerOutputChannel = mode4Channels_;
        ModPrefs::PrefsStutterLengthOfStutterLoop = stutterLength_;
        ModPrefs::PrefsStutterOffsetFromActualTrackPosition = stutterOffset_;
    }
    SavedOutputSettings(const SavedOutputSettings&) = delete;
    SavedOutputSettings& operator=(const SavedOutputSettings&) = delete;

private:
    int mode_ = ModOutputs::OutputMode;
    QString mode2Device_ = ModOutputs::Mode2StereoOutputDeviceUniqueID;
    std::array<int, 5> mode2Channels_ = ModOutputs::Mode2CDPlayerChannel;
    std::array<QString, 5> mode4Devices_ = ModOutputs::Mode4CDPlayerOutputDeviceUniqueID;
    std::array<int, 5> mode4Channels_ = ModOutputs::Mode4CDPlayerOutputChannel;
    double stutterLength_ = ModPrefs::PrefsStutterLengthOfStutterLoop;
    double stutterOffset_ = ModPrefs::PrefsStutterOffsetFromActualTrackPosition;
};
