/*
 * Supplies the mid band's record to the shared helpers and, for a protected track, switches the
 * knob's frames as well as its backdrop.
 */
#include "controls/TwisterChannelMid.h"

#include "audio/environment/AMB_Base.h"
#include "prefs/ModPrefs.h"

namespace {

const TwisterChannelLowMidHi::Band kMidBand{&ModPrefs::PrefsEQMidRangeAttenuation,
                                            &ModPrefs::PrefsEQMidRangeGain,
                                            &AMB_Base::SetEQMid,
                                            "eqtwister_on_mid",
                                            "eqtwister_off_back",
                                            "eqtwister_off_mid",
                                            false};

} // namespace

void TwisterChannelMid::MovedAction() {
    SendEQAmount(kMidBand);
}

void TwisterChannelMid::RecreateBackgroundImages() {
    PaintBackdrops(kMidBand);
}

void TwisterChannelMid::CurrentMovieHasChanged() {
    // Set before the base call, because the redraw there takes its frame set from this flag.
    TwisterIsActive = !DeckTrackIsProtected();
    TwisterChannelLowMidHi::CurrentMovieHasChanged();
}
