/*
 * Drives the rack's level meters: each action reads the levels of the loaded decks, shows a deck's
 * cue level on its own meter and the decks' highest levels on the two master meters. StopAction
 * brings all these meters to zero, and SuggestStop stops the timer only when no deck needs it. All
 * three begin with ModPrefs::myRack() and do nothing while there is no rack.
 */
#include "rack/VUTimer.h"

#include "audio/ModOutputs.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/RackDeviceLayout.h"
#include "prefs/ModPrefs.h"

#include <algorithm>

namespace {

namespace Controls = RackControls;

RackLevelMeter& Meter(const Rack& rack, std::string_view name, int index = Controls::kNoIndex) {
    return rack.Checked<RackLevelMeter>(name, index);
}

void Clear(RackLevelMeter& meter) {
    meter.SetPeakLevel(0);
    meter.VUScale(0);
}

bool MetersOnScreen(const Rack& rack) {
    const auto& mixer = rack.Checked<RackDevice>(Controls::RackDeviceInternalMixers, 1);
    return !mixer.Hidden() &&
           !rack.Checked<RackDeviceLayout>(Controls::RackDeviceInternalMixers, 1).Minimised();
}

} // namespace

void VUTimer::Event_Action() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !MetersOnScreen(*rack))
        return;
    const int mode = ModOutputs::OutputMode;
    // In any other mode the meters are left as they stand, not cleared.
    if (mode != 1 && mode != 3)
        return;
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    // Starting from 0 means that with no deck loaded the master meters are still set, to 0.
    int32_t maxL = 0;
    int32_t maxR = 0;
    for (int deck = 1; deck <= 4; ++deck) {
        if (!env.MovieIsLoaded(deck))
            continue; // its meter keeps what it shows
        // A failed read leaves the levels at 0; its status says nothing more.
        int32_t left = 0;
        int32_t right = 0;
        env.GetAudioLevels(deck, true, left, right);
        // The loudest deck counts, not the sum: left levels of 40, 90, 0 and 10 give 90.
        maxL = std::max(maxL, left);
        maxR = std::max(maxR, right);
        // The cue switch clears its meter when turned off; while off, the meter is left alone.
        if (rack->Checked<RackDeck>(Controls::CDPlayer, deck).OutputIsCue()) {
            int32_t cueLeft = 0;
            int32_t cueRight = 0;
            env.GetAudioLevels(deck, false, cueLeft, cueRight);
            // A deck has one cue meter for both channels, so it shows the louder: 30 and 50 give
            // 50.
            Meter(*rack, Controls::ChannelVU, deck).VUScale(std::max(cueLeft, cueRight));
        }
    }
    if (mode == 1) {
        // One mono output: both meters show it.
        Meter(*rack, Controls::MasterVULeft).VUScale(std::max(maxL, maxR));
        Meter(*rack, Controls::MasterVURight).VUScale(std::max(maxL, maxR));
    } else {
        Meter(*rack, Controls::MasterVULeft).VUScale(maxL);
        Meter(*rack, Controls::MasterVURight).VUScale(maxR);
    }
}

void VUTimer::StopAction() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    // Covers all four decks whether loaded or on cue or not, since Event_Action can leave an old
    // level standing on a meter it skips.
    for (int deck = 1; deck <= 4; ++deck)
        Clear(Meter(*rack, Controls::ChannelVU, deck));
    Clear(Meter(*rack, Controls::MasterVULeft));
    Clear(Meter(*rack, Controls::MasterVURight));
}

void VUTimer::SuggestStop() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    for (int deck = 1; deck <= 4; ++deck) {
        const auto& player = rack->Checked<RackDeck>(Controls::CDPlayer, deck);
        // One deck playing or stuttering is enough to keep the timer running for all of them.
        if (player.IsPlaying() || player.IsStuttering())
            return;
    }
    Stop();
}
