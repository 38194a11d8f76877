/*
 * Stands in for the rack with fake controls held in a map by name and index. The recording fakes
 * write to the rack's one log, so a test can check the order of calls across controls. The
 * constructor fills the map and then makes the rack the current one in ModPrefs; the destructor
 * withdraws it.
 */
#include "support/qt/FakeRack.h"

#include "core/time/Clock.h"

#include <algorithm>
#include <cstdint>

namespace testsupport {

void FakeControlBase::Record(const std::string& call) const {
    rack_.log.push_back(name_ + " " + std::to_string(index_) + " " + call);
}

// Logs first, so that the optional onCall hook already finds the call in the log.
void FakeDeck::Called(const std::string& call) {
    Record(call);
    if (onCall)
        onCall(call);
}

// The bend state is set before Called, so the hook sees the new mode and start time.
void FakeDeck::StartBend(int mode, const std::string& call) {
    pitchBendMode = mode;
    pitchBendStartTime = double(Clock::Current().Microseconds());
    Called(call);
}

void FakeDeck::EndBend(const std::string& call) {
    pitchBendMode = 0;
    Called(call);
}

void FakeTempoFader::MovePrecisely(int steps) {
    FakeSlider::MovePrecisely(steps);
    // The sum is made in 64 bits so that a huge step cannot overflow before the clamp; 990 plus 20
    // ends at 1000.
    value1000 = int(std::clamp<int64_t>(int64_t(value1000) + steps, -1000, 1000));
}

void FakeJogWheel::JogWheelStop() {
    movingOuterDial = false;
    angle = 0;
    Record("JogWheelStop");
}

template <class Fake>
void FakeRack::Add(std::string_view name, int first, int last) {
    // Both ends are included, so kNoIndex given twice makes exactly one control under that index.
    for (int index = first; index <= last; ++index) {
        std::unique_ptr<RackControl> control;
        // Fakes that record need the rack, their name and index; the others are default
        // constructed and get no link to the rack.
        if constexpr (std::is_base_of_v<FakeControlBase, Fake>)
            control = std::make_unique<Fake>(*this, std::string(name), index);
        else
            control = std::make_unique<Fake>();
        controls_[{std::string(name), index}] = std::move(control);
    }
}

FakeRack::FakeRack() {
    using namespace RackControls;
    Add<FakeDeck>(CDPlayer, 1, 4);
    Add<FakeJogWheel>(CDJogWheel, 1, 4);
    Add<FakeText>(CDCurrentTrackText, 1, 4);
    Add<FakeRefreshable>(CDCurrentTrackBox, 1, 4);
    Add<FakeTrackPosition>(CDTrackPositionSlider, 1, 4);
    Add<FakeFader>(ChannelVolSlider, 0, 4);
    Add<FakeTempoFader>(CDTempoSlider, 1, 4);
    Add<FakeKnob>(CueLevelTwister, kNoIndex, kNoIndex);
    Add<FakeCrossfader>(CrossFader, kNoIndex, kNoIndex);
    for (const std::string_view knob : {ChannelGain, ChannelLow, ChannelMid, ChannelHi})
        Add<FakeKnob>(knob, 1, 4);
    Add<FakeDevice>(RackDeviceInternalMixers, 1, 1);
    Add<FakeDevice>(RackDeviceCrossfaders, 1, 1);
    Add<FakeLibraryGrid>(RackLibraryDataGrid, kNoIndex, kNoIndex);
    Add<MasterMoviePlayer>(MasterCDSoundPlayer, 1, 4);
    Add<SlaveMoviePlayer>(SlaveCDSoundPlayer, 1, 4);
    Add<StutterMoviePlayer>(StutterCDSoundPlayer, 1, 4);
    // Comes last, so the rack is fully stocked before it can be reached through ModPrefs.
    ModPrefs::SetMyRack(this);
}

FakeRack::~FakeRack() {
    // If another rack has been set since, it stays in place.
    if (ModPrefs::myRack() == this)
        ModPrefs::SetMyRack(nullptr);
}

RackControl* FakeRack::Control(std::string_view name, int index) const {
    const auto found = controls_.find({std::string(name), index});
    return found == controls_.end() ? nullptr : found->second.get();
}

void FakeRack::SetCurrentTabbableControl(int deck) {
    currentCDPlayer = deck;
    log.push_back("Rack -1 SetCurrentTabbableControl " + std::to_string(deck));
}

void FakeRack::Remove(std::string_view name, int index) {
    // Destroys the control, so pointers obtained from Control for it become invalid; later lookups
    // give null.
    controls_.erase({std::string(name), index});
}

} // namespace testsupport
