#pragma once
// Level meters of a test's own for the test rack: each keeps the last level and held peak it
// was given, so that a test reads what the VU meter timer drew.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"
#include "support/qt/TestRack.h"

#include <array>

class RecordingMeter : public DrawnCanvas, public RackLevelMeter {
public:
    static constexpr int kUntouched = -1;
    int level = kUntouched;
    int peak = 7; // rows held from before
    void VUScale(int newLevel) override { level = newLevel; }
    int peakLevel() const override { return peak; }
    void SetPeakLevel(int rows) override { peak = rows; }
};

// The test rack's `make` that puts recording meters in place of the six meters.
inline DrawnCanvas* MakeRecordingMeters(const QString& name, int, QWidget* parent) {
    if (name != QLatin1String("ChannelVU") && name != QLatin1String("MasterVULeft") &&
        name != QLatin1String("MasterVURight"))
        return nullptr;
    auto* meter = new RecordingMeter;
    meter->setParent(parent);
    return meter;
}

// The six meters of the test rack: channels 1-4, master left, master right.
inline std::array<RecordingMeter*, 6> RecordingMeters(TestRack& rack) {
    const auto meter = [&rack](const char* name, int index) {
        return &rack.Control<RecordingMeter>(QString::fromLatin1(name), index);
    };
    return {meter("ChannelVU", 1),
            meter("ChannelVU", 2),
            meter("ChannelVU", 3),
            meter("ChannelVU", 4),
            meter("MasterVULeft", ControlRegistry::kNoIndex),
            meter("MasterVURight", ControlRegistry::kNoIndex)};
}
