/*
 * Lets controller scripts start key-repeat timers for controls that keep moving while a button is
 * held. AddRows registers one script operation for each row of kKinds, and each operation unpacks
 * its arguments and calls Start. Start asks MayStart whether the control can move now, then has
 * NewTimer build the timer and appends it to the registry's DJControllerTimers, the list shared
 * with the rest of the program. For a pitch bend the check itself begins the bend on the deck, so
 * MayStart is to be called once per start, directly before the timer is made.
 */
#include "controllers/DJControllerKeyRepeatActions.h"

#include "audio/ModOutputs.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerTimerKinds.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"

#include <array>

namespace KeyRepeatActions {

using platform::script::Value;

namespace {

// One row ties a script action to its kind. hasIndex decides whether the action takes a third
// argument, so it must agree with how NewTimer uses the index.
struct KindInfo {
    Kind kind;
    const char* action; // the scripts' name
    bool hasIndex;
};

// The size is written out, so a new kind needs a larger array as well as a row here, a case in
// NewTimer and, if it acts on a deck, an entry in IsDeckKind.
constexpr std::array<KindInfo, 12> kKinds{{
    {Kind::ChannelGain, "ChannelGainTwister_Start", true},
    {Kind::ChannelHi, "ChannelHiTwister_Start", true},
    {Kind::ChannelMid, "ChannelMidTwister_Start", true},
    {Kind::ChannelLow, "ChannelLowTwister_Start", true},
    {Kind::ChannelVolume, "ChannelVolumeSlider_Start", true},
    {Kind::MasterVolume, "MasterVolumeSlider_Start", false},
    {Kind::HeadphonesVolume, "HeadphonesVolumeTwister_Start", false},
    {Kind::Crossfader, "CrossfaderSlider_Start", false},
    {Kind::Tempo, "TempoSlider_Start", true},
    {Kind::JogWheel, "JogWheel_Start", true},
    {Kind::ShuttleWheel, "ShuttleWheel_Start", true},
    {Kind::PitchBend, "CDPlayer_PitchBend_Start", true},
}};

// Kinds whose index is a deck number. A deck kind left out of this test would be gated by the
// internal mixer, and its deck would not be looked up before the timer starts.
bool IsDeckKind(Kind kind) {
    return kind == Kind::Tempo || kind == Kind::JogWheel || kind == Kind::ShuttleWheel ||
           kind == Kind::PitchBend;
}

// Whether the kind's control may start moving now; a pitch bend starts here too.
bool MayStart(DJController& controller, Kind kind, int direction, int deck) {
    // Has to come first, because the deck lookup further down dereferences the rack.
    if (ModPrefs::myRack() == nullptr)
        return false;
    if (kind == Kind::Crossfader)
        return ModOutputs::UseCrossfader();
    // Covers the channel, master and headphones kinds; their index is not examined here.
    if (!IsDeckKind(kind))
        return ModOutputs::UseInternalMixer();
    // The deck is looked up at once: one the rack lacks fails here, before any timer runs.
    RackDeck& player = ModPrefs::myRack()->Checked<RackDeck>(RackControls::CDPlayer, deck);
    if (player.Hidden())
        return false;
    // Tempo skips the loading test that the other three deck kinds go through next.
    if (kind == Kind::Tempo)
        return true;
    if (!controller.CDPlayer_NotLockedWhilstLoading(deck))
        return false;
    if (kind != Kind::PitchBend)
        return true;
    // One bend at a time: a second start leaves the running one alone.
    if (player.PitchBendMode() != 0)
        return false;
    // The bend is in force on the player before NewTimer runs. An early return added between this
    // point and the push in Start would leave a bend running with no timer stored for it.
    if (direction == -1)
        player.StartPitchBendDown();
    else
        player.StartPitchBendUp();
    return true;
}

// Picks the timer class for the kind. The constructors take the same arguments throughout; what
// differs is the class and, for kinds without an index of their own, the fixed index passed in its
// place.
std::shared_ptr<DJControllerTimerGeneric> NewTimer(DJController& controller, Kind kind,
                                                   const Value& elementID, int direction, int index) {
    DJControllerRegistry& registry = controller.Registry();
    // The timer holds its controller until it ends.
    std::shared_ptr<DJControllerActions> actions = controller.shared_from_this();
    switch (kind) {
    case Kind::ChannelGain:
        return std::make_shared<DJControllerTimerGainTwister>(registry, actions, elementID, direction, index);
    case Kind::ChannelHi:
        return std::make_shared<DJControllerTimerHiTwister>(registry, actions, elementID, direction, index);
    case Kind::ChannelMid:
        return std::make_shared<DJControllerTimerMidTwister>(registry, actions, elementID, direction, index);
    case Kind::ChannelLow:
        return std::make_shared<DJControllerTimerLowTwister>(registry, actions, elementID, direction, index);
    case Kind::ChannelVolume:
        return std::make_shared<DJControllerTimerVolumeSlider>(registry, actions, elementID, direction,
                                                               index);
    // The master fader shares the channel fader's timer class and is told apart by index 0, where
    // channels use 1 to 4.
    case Kind::MasterVolume:
        return std::make_shared<DJControllerTimerVolumeSlider>(registry, actions, elementID, direction, 0);
    // The incoming index is dropped: AddRows passes 0 for this kind, and the timer gets kNoIndex
    // instead. The crossfader below does the same.
    case Kind::HeadphonesVolume:
        return std::make_shared<DJControllerTimerHeadphonesVolumeTwister>(registry, actions, elementID,
                                                                          direction, RackControls::kNoIndex);
    case Kind::Crossfader:
        return std::make_shared<DJControllerTimerCrossfaderSlider>(registry, actions, elementID, direction,
                                                                   RackControls::kNoIndex);
    case Kind::Tempo:
        return std::make_shared<DJControllerTimerTempoSlider>(registry, actions, elementID, direction, index);
    case Kind::JogWheel:
        return std::make_shared<DJControllerTimerJogWheel>(registry, actions, elementID, direction, index);
    case Kind::ShuttleWheel:
        return std::make_shared<DJControllerTimerShuttleWheel>(registry, actions, elementID, direction,
                                                               index);
    case Kind::PitchBend:
        return std::make_shared<DJControllerTimerPitchBend>(registry, actions, elementID, direction, index);
    }
    // Reached for a value outside the enumeration, since each enumerator returns above.
    return nullptr;
}

} // namespace

// The condition is tested before anything is stored, so a refused start, or an exception from the
// deck lookup, leaves the timer list as it was.
void Start(DJController& controller, Kind kind, const Value& elementID, int direction, int index) {
    if (!MayStart(controller, kind, direction, index))
        return;
    controller.Registry().DJControllerTimers.push_back(
        NewTimer(controller, kind, elementID, direction, index));
}

void AddRows(ControllerInterface& table) {
    using namespace platform::script;
    const Type variant = Scalar(TypeKind::Variant);
    const Type integer = Scalar(TypeKind::Int32);
    for (const KindInfo& info : kKinds) {
        // ChannelHiTwister_Start thus takes a Variant and two Int32 values,
        // MasterVolumeSlider_Start a Variant and one Int32.
        std::vector<Type> parameters{variant, integer};
        if (info.hasIndex)
            parameters.push_back(integer);
        // The operation outlives this pass of the loop, so it captures copies of the two fields.
        const Kind kind = info.kind;
        const bool hasIndex = info.hasIndex;
        table.AddOperation(info.action, std::move(parameters), Scalar(TypeKind::Void),
                           [kind, hasIndex](DJController& controller, std::span<Value> a) {
                               // a[2] exists just for the kinds declared with an index, hence the
                               // test of the same flag. The 0 sent otherwise has no effect,
                               // because MayStart and NewTimer do not use the index of those
                               // kinds.
                               Start(controller, kind, a[0], int(a[1].integer),
                                     hasIndex ? int(a[2].integer) : 0);
                               return Value();
                           });
    }
}

} // namespace KeyRepeatActions
