#include "deck/SoundTimer.h"

#include "audio/environment/ModAmbiro.h"
#include "core/time/Clock.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"

namespace {

QuendalF& DeckOf(const Rack& rack, int deck) {
    return rack.Checked<QuendalF>(RackControls::CDPlayer, deck);
}

// Whole seconds since the epoch: the flash changes phase when this changes.
int64_t WholeSeconds(const QDateTime& time) {
    return time.toSecsSinceEpoch();
}

} // namespace

void SoundTimer::Event_Action() {
    const QDateTime now = Clock::Current().WallClock();
    const Rack* rack = ModPrefs::myRack();
    AMB_Base* env = ModAmbiro::Ambiro.get();
    if (!rack || !env)
        return;
    for (int i = 1; i <= 4; ++i) {
        if (!env->MovieIsLoaded(i))
            continue;
        QuendalF& deck = DeckOf(*rack, i);
        if (deck.props.IsPlaying) {
            deck.DrawTime(false);
            rack->Checked<RackTrackPosition>(RackControls::CDTrackPositionSlider, i).DrawTrackPosition();
        }
        if (deck.props.IsPaused || deck.props.IsStuttering) {
            // Any change of the whole second flips the light: a wall clock set back would
            // otherwise stop the flashing until it caught up.
            const std::optional<QDateTime>& last = deck.props.FlashCounter;
            if (!last || WholeSeconds(*last) != WholeSeconds(now)) {
                deck.props.PlayPauseLEDFlashOn = !deck.props.PlayPauseLEDFlashOn;
                deck.DrawPlayLED();
                deck.props.FlashCounter = now;
            }
        }
    }
}

void SoundTimer::SuggestStop() {
    if (Mode() != ModeMultiple)
        return;
    if (const Rack* rack = ModPrefs::myRack())
        for (int i = 1; i <= 4; ++i) {
            const DeckProperties& deck = DeckOf(*rack, i).props;
            if (deck.IsPaused || deck.IsStuttering || deck.IsPlaying)
                return;
        }
    Stop();
}
