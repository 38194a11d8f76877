/*
 * Supplies the bass band's record to the shared helpers, which do the sending and the painting.
 */
#include "controls/TwisterChannelLow.h"

#include "audio/environment/AMB_Base.h"
#include "prefs/ModPrefs.h"

namespace {

// The protected pictures repeat the ordinary ones and the range stays lit, so only the range
// numbers can differ between the two backdrops.
const TwisterChannelLowMidHi::Band kLowBand{&ModPrefs::PrefsEQLowRangeAttenuation,
                                            &ModPrefs::PrefsEQLowRangeGain,
                                            &AMB_Base::SetEQBass,
                                            "eqtwister_on_low",
                                            "eqtwister_on_back",
                                            "eqtwister_on_low",
                                            true};

} // namespace

void TwisterChannelLow::MovedAction() {
    SendEQAmount(kLowBand);
}

void TwisterChannelLow::RecreateBackgroundImages() {
    PaintBackdrops(kLowBand);
}
