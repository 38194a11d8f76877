#pragma once
// The mixer's knobs and faders on the test rack, with the skin's knob frames loaded, a
// stepped clock, an audio environment that records what the controls ask of it, and a
// controller that records the scripts it is sent, all in one list in the order of the calls.
#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "subsystems/Subsystems.h"
#include "support/qt/RecordingControllers.h"
#include "support/qt/SteppedClock.h"
#include "support/qt/TestRack.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

class RecordingEnvironment : public AMB_Base {
public:
    QStringList& calls;
    explicit RecordingEnvironment(QStringList& log) : AMB_Base(false), calls(log) {}
    void SetChannelVolume(int deck) override { calls << QStringLiteral("SetChannelVolume %1").arg(deck); }
    void SetAllChannelVolumes() override { calls << QStringLiteral("SetAllChannelVolumes"); }
    void SetChannelGain(int deck) override { calls << QStringLiteral("SetChannelGain %1").arg(deck); }
    void SetStutterGain(int deck) override { calls << QStringLiteral("SetStutterGain %1").arg(deck); }
    void SetAllStutterVolumes() override { calls << QStringLiteral("SetAllStutterVolumes"); }

    // The EQ amounts sent, exactly as sent: band call, deck, amount.
    struct EQAmount {
        QString call;
        int deck;
        float amount;
        bool operator==(const EQAmount&) const = default;
    };
    std::vector<EQAmount> eqAmounts;
    std::array<bool, 5> loaded{};
    bool MovieIsLoaded(int deck) override { return loaded.at(size_t(deck)); }
    void SetEQBass(int deck, float value) override {
        eqAmounts.push_back({QStringLiteral("SetEQBass"), deck, value});
    }
    void SetEQMid(int deck, float value) override {
        eqAmounts.push_back({QStringLiteral("SetEQMid"), deck, value});
    }
    void SetEQTreble(int deck, float value) override {
        eqAmounts.push_back({QStringLiteral("SetEQTreble"), deck, value});
    }
};

struct MixerControls : ::testing::Test {
    static void SetUpTestSuite() { ModGraphicsLoader().LoadAllGraphics(); }

    MixerControls() {
        ModAmbiro::Ambiro = std::make_unique<RecordingEnvironment>(calls);
        auto recorders = std::make_unique<RecordingControllers>();
        recorders->owned.push_back(std::make_unique<RecordingController>(
            QStringList{QStringLiteral("DrawChannelVolume"), QStringLiteral("DrawMasterVolume"),
                        QStringLiteral("DrawCrossfader")},
            calls, QStringLiteral("c1")));
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(recorders);
        Subsystems::Install(std::move(subsystems));
    }
    ~MixerControls() override {
        Subsystems::Install(Subsystems::Standard());
        ModAmbiro::Ambiro.reset();
    }

    template <class T>
    T& Control(const char* name, int index = ControlRegistry::kNoIndex) {
        return rack.Control<T>(QString::fromLatin1(name), index);
    }
    // What the controls asked of the environment and the controllers since the last call.
    QStringList TakeCalls() { return std::exchange(calls, {}); }

    SteppedClock clock;
    QStringList calls;
    TestRack rack;
};
