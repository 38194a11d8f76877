#pragma once
// The kinds of key-repeat timer, one for each control a held controller button drives. A
// step reads the controller's MoveMultiplier (faders, knobs, tempo) or AngleMoveMultiplier
// (jog and shuttle) afresh and multiplies it by the timer's Direction. The tempo, pitch-bend
// and crossfader kinds tell every controller of each step and of the release through its
// interface scripts ("TempoSliderHasChanged", "PitchBendHasFinished", ...).
#include "controllers/DJControllerTimerGeneric.h"
#include "roles/rack/Rack.h"

#include <string_view>

// A knob of the on-screen mixer, turned while the mixer is used; the kinds below name it.
class DJControllerTimerTwister : public DJControllerTimerGeneric {
public:
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
    // The knob's rack control, found with ChannelIndex.
    virtual std::string_view Knob() const = 0;
};

template <const std::string_view& Control>
class DJControllerTimerNamedTwister : public DJControllerTimerTwister {
public:
    using DJControllerTimerTwister::DJControllerTimerTwister;

protected:
    std::string_view Knob() const override { return Control; }
};
using DJControllerTimerGainTwister = DJControllerTimerNamedTwister<RackControls::ChannelGain>;
using DJControllerTimerHiTwister = DJControllerTimerNamedTwister<RackControls::ChannelHi>;
using DJControllerTimerMidTwister = DJControllerTimerNamedTwister<RackControls::ChannelMid>;
using DJControllerTimerLowTwister = DJControllerTimerNamedTwister<RackControls::ChannelLow>;
// ChannelIndex -1: the single knob.
using DJControllerTimerHeadphonesVolumeTwister = DJControllerTimerNamedTwister<RackControls::CueLevelTwister>;

class DJControllerTimerVolumeSlider : public DJControllerTimerGeneric {
public:
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
};

class DJControllerTimerCrossfaderSlider : public DJControllerTimerGeneric {
public:
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
    void KeyUpAction() override;
};

// Ticks every 50 ms; a step moves the precise value by MoveMultiplier x Direction units
// (0.01 % each).
class DJControllerTimerTempoSlider : public DJControllerTimerGeneric {
public:
    static constexpr int kTempoPeriodMs = 50;
    DJControllerTimerTempoSlider(DJControllerRegistry& registry,
                                 std::shared_ptr<DJControllerActions> controller,
                                 platform::script::Value elementID, int direction, int channelIndex)
        : DJControllerTimerGeneric(registry, std::move(controller), std::move(elementID), direction,
                                   channelIndex, kTempoPeriodMs) {}

protected:
    void KeyStillDownAction() override;
    void KeyUpAction() override;
};

class DJControllerTimerJogWheel : public DJControllerTimerGeneric {
public:
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
    void KeyUpAction() override;
};

class DJControllerTimerShuttleWheel : public DJControllerTimerGeneric {
public:
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
    void KeyUpAction() override;
};

// The bend grows 0.16 per second held, from the deck's PitchBendStartTime, up to 0.32; each
// tick sets it from the time held, so late ticks do not change the ramp.
class DJControllerTimerPitchBend : public DJControllerTimerGeneric {
public:
    static constexpr double kBendPerSecond = 0.16;
    static constexpr double kMaxBend = 0.32;
    using DJControllerTimerGeneric::DJControllerTimerGeneric;

protected:
    void KeyStillDownAction() override;
    void KeyUpAction() override;
};
