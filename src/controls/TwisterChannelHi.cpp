/*
 * Ties the shared EQ knob helpers to the treble band: one Band record carries all that differs,
 * and both overrides just pass it on.
 */
#include "controls/TwisterChannelHi.h"

#include "audio/environment/AMB_Base.h"
#include "prefs/ModPrefs.h"

namespace {

// Holds pointers to the preferences, not copies, so a later send or repaint reads their current
// values.
const TwisterChannelLowMidHi::Band kHiBand{&ModPrefs::PrefsEQHiRangeAttenuation,
                                           &ModPrefs::PrefsEQHiRangeGain,
                                           &AMB_Base::SetEQTreble,
                                           "eqtwister_on_hi",
                                           "eqtwister_on_back",
                                           "eqtwister_on_hi",
                                           true};

} // namespace

void TwisterChannelHi::MovedAction() {
    SendEQAmount(kHiBand);
}

void TwisterChannelHi::RecreateBackgroundImages() {
    PaintBackdrops(kHiBand);
}
