/*
 * Moves and reads the rack's mixer controls on behalf of controller scripts. A Target and a
 * channel are resolved through kTargets to a control name, an index and a knob or slider type,
 * which pick the control on the rack. The rack is fetched anew for each action; when there is
 * none, or the mixer or crossfader is not in use, actions do nothing and the numeric getters give
 * -1. AddRows builds the script names from the same table, so names and behaviour stay together.
 */
#include "controllers/DJControllerMixerActions.h"

#include "audio/ModOutputs.h"
#include "controllers/ActionRows.h"
#include "controllers/DJControllerActions.h"
#include "core/ModLogging.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"

#include <array>
#include <string>

namespace MixerActions {

namespace {

// knob selects the type asked of the rack, RackKnob or RackSlider, and must fit the control.
// hasChannel decides both the script arguments and the index that IndexOf gives.
struct TargetInfo {
    Target target;
    const char* prefix; // of the scripts' action names
    std::string_view control;
    bool knob;
    bool hasChannel;
};

// Info uses the enumerator's value as the position, so the rows must stand in the order of Target.
// Channel and master volume share one control name and differ by index alone.
constexpr std::array<TargetInfo, 8> kTargets{{
    {Target::ChannelGain, "ChannelGainTwister_", RackControls::ChannelGain, true, true},
    {Target::ChannelHi, "ChannelHiTwister_", RackControls::ChannelHi, true, true},
    {Target::ChannelMid, "ChannelMidTwister_", RackControls::ChannelMid, true, true},
    {Target::ChannelLow, "ChannelLowTwister_", RackControls::ChannelLow, true, true},
    {Target::ChannelVolume, "ChannelVolumeSlider_", RackControls::ChannelVolSlider, false, true},
    {Target::MasterVolume, "MasterVolumeSlider_", RackControls::ChannelVolSlider, false, false},
    {Target::HeadphonesVolume, "HeadphonesVolumeTwister_", RackControls::CueLevelTwister, true, false},
    {Target::Crossfader, "CrossfaderSlider_", RackControls::CrossFader, false, false},
}};

const TargetInfo& Info(Target target) {
    return kTargets[size_t(target)];
}

// For ChannelVolume and channel 3 the index is 3. MasterVolume ignores the channel and gives 0,
// the master's place among the volume sliders; the headphones and crossfader controls get
// kNoIndex.
int IndexOf(Target target, int channel) {
    if (Info(target).hasChannel)
        return channel;
    return target == Target::MasterVolume ? 0 : RackControls::kNoIndex;
}

// The rack, while its on-screen mixer or its crossfader takes part in the sound.
Rack* MixerRack() {
    Rack* rack = ModPrefs::myRack();
    return rack != nullptr && ModOutputs::UseInternalMixer() ? rack : nullptr;
}

Rack* CrossfaderRack() {
    Rack* rack = ModPrefs::myRack();
    return rack != nullptr && ModOutputs::UseCrossfader() ? rack : nullptr;
}

// The crossfader has its own condition, so it can be in use independently of the test for the
// other targets.
Rack* InUse(Target target) {
    return target == Target::Crossfader ? CrossfaderRack() : MixerRack();
}

// Volume faders are handed N - value, so that N is full level at their top.
bool Inverted(Target target) {
    // With N at 127, a script's 100 reaches the fader as 27, and 127 reaches it as 0.
    return target == Target::ChannelVolume || target == Target::MasterVolume;
}

// Typed as the base slider, which is enough for moving, saving and restoring. Code that needs the
// crossfader's own readings looks the control up as RackCrossfader instead.
RackSlider& Crossfader(Rack& rack) {
    return rack.Checked<RackCrossfader>(RackControls::CrossFader);
}

} // namespace

// The amount is signed and passed on without clamping, and the channel is not checked here either;
// both are left to the rack and the control.
void MoveByAmount(Target target, int amount, int channel) {
    Rack* rack = InUse(target);
    if (rack == nullptr)
        return;
    const TargetInfo& info = Info(target);
    const int index = IndexOf(target, channel);
    if (info.knob) {
        rack->Checked<RackKnob>(info.control, index).AutoMoveTwisterByAmount(amount);
        return;
    }
    if (target == Target::Crossfader)
        ModLogging::LogInfoEvent(QStringLiteral("Move crossfader by %1").arg(amount));
    rack->Checked<RackSlider>(info.control, index).AutoMoveKnobByAmount(amount);
}

// Values out of range are ignored, not clamped: with N at 127, a value of 128 leaves the control
// where it is.
void SetPosition0toN(Target target, int value, int channel, int N) {
    // N below 1 would ask the control for value / 0.
    if (N < 1 || value < 0 || value > N)
        return;
    Rack* rack = InUse(target);
    if (rack == nullptr)
        return;
    const TargetInfo& info = Info(target);
    const int index = IndexOf(target, channel);
    if (info.knob)
        rack->Checked<RackKnob>(info.control, index).AutoSetPosition0ToN(value, N);
    else
        rack->Checked<RackSlider>(info.control, index)
            .AutoSetPosition0ToN(Inverted(target) ? N - value : value, N);
}

// -1 means that the target is not in use, which keeps it distinct from a control standing at 0.
int GetPosition0toN(Target target, int channel, int N) {
    Rack* rack = InUse(target);
    if (rack == nullptr)
        return -1;
    const TargetInfo& info = Info(target);
    const int index = IndexOf(target, channel);
    if (info.knob)
        return rack->Checked<RackKnob>(info.control, index).knobVal0toN(N);
    return rack->Checked<RackSlider>(info.control, index).knobVal0toN(N);
}

void CrossfaderCentre() {
    if (Rack* rack = CrossfaderRack())
        Crossfader(*rack).AutoCentre();
}

// Left is the slider's minimum and right its maximum, in line with the punch below, where left is
// a negative throw.
void CrossfaderMoveToFullLeft() {
    if (Rack* rack = CrossfaderRack())
        Crossfader(*rack).AutoMoveKnobToMinimum();
}

void CrossfaderMoveToFullRight() {
    if (Rack* rack = CrossfaderRack())
        Crossfader(*rack).AutoMoveKnobToMaximum();
}

void CrossfaderPunchStart(DJControllerActions& actions, bool left) {
    // Far beyond any travel, so the knob lands on the end; the move applies even there.
    constexpr int kThrow = 65535;
    Rack* rack = CrossfaderRack();
    if (rack == nullptr)
        return;
    // The position has to be saved before the throw, as CrossfaderPunchStop returns the knob to
    // it; saved afterwards, it would be the end of the travel.
    Crossfader(*rack).SavePosition();
    Crossfader(*rack).AutoMoveKnobByAmount(left ? -kThrow : kThrow);
    // Set after the rack test, so a punch that did not happen leaves the flag unchanged.
    actions.CrossfaderIsPunching = true;
}

// Undoes a punch to either side, since the saved position does not depend on the direction. It
// relies on an earlier CrossfaderPunchStart to have saved one.
void CrossfaderPunchStop(DJControllerActions& actions) {
    Rack* rack = CrossfaderRack();
    if (rack == nullptr)
        return;
    Crossfader(*rack).LoadPosition();
    actions.CrossfaderIsPunching = false;
}

// Takes the four readings together, so they belong to the same moment. Without a crossfader in use
// all four are -1.
CrossfaderZ CrossfaderPositions() {
    Rack* rack = CrossfaderRack();
    if (rack == nullptr)
        return {-1, -1, -1, -1};
    const RackCrossfader::Positions z =
        rack->Checked<RackCrossfader>(RackControls::CrossFader).KnobPositions();
    return {z.minZ, z.lastZ, z.centreZ, z.maxZ};
}

// -1.0 covers both a crossfader that is not in use and a channel outside 1 to 4; for channel 0 or
// 5 the control is not asked.
double CrossfaderChannelAmount0to1(int channel) {
    Rack* rack = CrossfaderRack();
    // The side assignment describes channels 1-4 only.
    if (rack == nullptr || channel < 1 || channel > 4)
        return -1.0;
    return rack->Checked<RackCrossfader>(RackControls::CrossFader).ChannelAmount0to1(channel);
}

void ToggleCrossfaderSelecter(int selector) {
    if (Rack* rack = CrossfaderRack())
        rack->Checked<RackCrossfaderSelecter>(RackControls::CrossfaderSelecter, selector)
            .ToggleChannelActive();
}

// Reads the preference itself, so it answers without a rack and with the crossfader out of use.
// The range test runs before the array access, so selectors 0 and 9 give false.
bool CrossfaderChannelIsActive(int selector) {
    return selector >= 1 && selector <= 8 && ModPrefs::PrefsCrossfaderChannelActive[size_t(selector)];
}

bool CrossfaderIsInUse() {
    return ModOutputs::UseCrossfader();
}

void ToggleMixerCue(int channel) {
    if (Rack* rack = MixerRack())
        rack->Checked<RackCueSwitch>(RackControls::ChannelCueSwitch, channel).ToggleChannelCue();
}

// The state comes from the channel's deck, while ToggleMixerCue works on the channel's cue switch.
// false also covers a mixer that is not in use.
bool ChannelMixerCueState(int channel) {
    Rack* rack = MixerRack();
    return rack != nullptr && rack->Checked<RackDeck>(RackControls::CDPlayer, channel).OutputIsCue();
}

bool InternalMixerIsInUse() {
    return ModOutputs::UseInternalMixer();
}

// Registers seven operations for each target, with names such as
// ChannelHiTwister_SetPosition0to127, and then the ones particular to the crossfader and the cue.
// The number after a name is its count of arguments.
void AddRows(ControllerInterface& table) {
    using namespace ActionRows;
    for (const TargetInfo& info : kTargets) {
        const Target t = info.target;
        const std::string prefix = info.prefix;
        // The channel argument stands after the value; a target without one has none.
        const size_t c = info.hasChannel ? 1 : 0;
        // Gives 0 where the target has no channel argument, a value IndexOf ignores for those
        // targets. c is captured by copy because the stored actions outlive this loop.
        auto channel = [c](Arguments a, size_t at) { return c ? Int(a, at) : 0; };
        Action(table, prefix + "MoveByAmount", 1 + c,
               [t, channel](Arguments a) { MoveByAmount(t, Int(a, 0), channel(a, 1)); });
        for (const int n : {127, 255})
            Action(table, prefix + "SetPosition0to" + std::to_string(n), 1 + c,
                   [t, n, channel](Arguments a) { SetPosition0toN(t, Int(a, 0), channel(a, 1), n); });
        // c also moves N along: a channel target reads value, channel and N from 0, 1 and 2, while
        // MasterVolume reads value and N from 0 and 1.
        Action(table, prefix + "SetPosition0toN", 2 + c,
               [t, c, channel](Arguments a) { SetPosition0toN(t, Int(a, 0), channel(a, 1), Int(a, 1 + c)); });
        // Getters have no value argument, so the channel moves to the front, and N, where it is
        // passed, stands at position c.
        for (const int n : {127, 255})
            IntGetter(table, prefix + "GetPosition0to" + std::to_string(n), c,
                      [t, n, channel](Arguments a) { return GetPosition0toN(t, channel(a, 0), n); });
        IntGetter(table, prefix + "GetPosition0toN", 1 + c,
                  [t, c, channel](Arguments a) { return GetPosition0toN(t, channel(a, 0), Int(a, c)); });
    }
    Action(table, "CrossfaderSlider_Centre", 0, [](Arguments) { CrossfaderCentre(); });
    Action(table, "CrossfaderSlider_MoveToFullLeft", 0, [](Arguments) { CrossfaderMoveToFullLeft(); });
    Action(table, "CrossfaderSlider_MoveToFullRight", 0, [](Arguments) { CrossfaderMoveToFullRight(); });
    for (const bool left : {true, false}) {
        const std::string side = left ? "Left" : "Right";
        // Registered through ControllerAction because a punch needs the controller's own actions
        // object, where its flag is kept.
        ControllerAction(
            table, "CrossfaderSlider_Punch" + side + "_Start", 0,
            [left](DJControllerActions& actions, Arguments) { CrossfaderPunchStart(actions, left); });
        ControllerAction(table, "CrossfaderSlider_Punch" + side + "_Stop", 0,
                         [](DJControllerActions& actions, Arguments) { CrossfaderPunchStop(actions); });
    }
    // This getter and the three like it take a fresh set of readings and return one of them, so
    // values from separate calls may differ by a movement in between.
    IntGetter(table, "CrossfaderSlider_GetMinZ", 0, [](Arguments) { return CrossfaderPositions().minZ; });
    IntGetter(table, "CrossfaderSlider_GetLastZ", 0, [](Arguments) { return CrossfaderPositions().lastZ; });
    IntGetter(table, "CrossfaderSlider_GetCentreZ", 0,
              [](Arguments) { return CrossfaderPositions().centreZ; });
    IntGetter(table, "CrossfaderSlider_GetMaxZ", 0, [](Arguments) { return CrossfaderPositions().maxZ; });
    DoubleGetter(table, "CrossfaderSlider_GetChannelAmount0to1", 1,
                 [](Arguments a) { return CrossfaderChannelAmount0to1(Int(a, 0)); });
    Action(table, "Crossfader_ToggleCrossfaderSelecter", 1,
           [](Arguments a) { ToggleCrossfaderSelecter(Int(a, 0)); });
    BoolGetter(table, "Crossfader_GetChannelIsActive", 1,
               [](Arguments a) { return CrossfaderChannelIsActive(Int(a, 0)); });
    BoolGetter(table, "Crossfader_GetCrossfaderIsInUse", 0, [](Arguments) { return CrossfaderIsInUse(); });
    Action(table, "Mixer_ToggleMixerCue", 1, [](Arguments a) { ToggleMixerCue(Int(a, 0)); });
    BoolGetter(table, "Mixer_GetChannelMixerCueState", 1,
               [](Arguments a) { return ChannelMixerCueState(Int(a, 0)); });
    BoolGetter(table, "Mixer_GetInternalMixerIsInUse", 0, [](Arguments) { return InternalMixerIsInUse(); });
}

} // namespace MixerActions
