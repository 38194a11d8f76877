// The deck's transport: cued, paused, playing and stuttering, with the audio calls, the
// display timers, the lights and the controllers' scripts of each change in their order.
#include "audio/ModOutputs.h"
#include "audio/environment/ModAmbiro.h"
#include "core/time/Clock.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"

namespace {

// Output modes 1 and 3 mix internally and show the mixer's level meters.
bool MeteredOutputMode() {
    return ModOutputs::OutputMode == 1 || ModOutputs::OutputMode == 3;
}

} // namespace

// CheckedRack is meant for when a rack exists, so each caller here tests ModPrefs::myRack() first.
RackTimer& QuendalF::TimerNamed(std::string_view name) {
    return ModPrefs::CheckedRack().Checked<RackTimer>(name);
}

// The four state setters call this after changing their flags, so the hide button judges the new
// state.
void QuendalF::CheckHider() const {
    if (RackHideButton* hider = myHider())
        hider->CheckIfHideableStateHasChanged();
}

// Goes back to LastCueLocation and waits there, prerolled. With no track loaded, only the
// controllers' script and button press are sent.
void QuendalF::CueSong() {
    if (!ModPrefs::myRack())
        return;
    if (MovieIsLoaded()) {
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        // Must come before SetIsCued, which clears IsPlaying.
        if (props.IsPlaying)
            StopPlayer();
        SetIsCued();
        if (MeteredOutputMode())
            TimerNamed(RackControls::MultiVUTimer).SuggestStop();
        // The position is set before the time is drawn and the movie prerolled, so both work from
        // the cue point.
        env.SetPosition(Deck(), props.LastCueLocation);
        DrawTime(false);
        env.PrerollMovie(Deck());
    }
    Tell(QStringLiteral("PlaybackStateChanged"));
    PressButton(kCueButton);
}

void QuendalF::PlayPauseSong() {
    if (!ModPrefs::myRack())
        return;
    if (MovieIsLoaded()) {
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        // A stuttering deck has IsPlaying false, so after this it takes the branch below that
        // starts playing.
        if (props.IsStuttering)
            StopStuttering();
        if (props.IsPlaying) {
            SetIsPaused();
            StopPlayer();
            if (MeteredOutputMode())
                TimerNamed(RackControls::MultiVUTimer).SuggestStop();
            env.PrerollMovie(Deck());
        } else {
            SetIsPlaying();
            // The place where play starts becomes the cue point, so it is read before the movie
            // moves. Started from a pause at 42 s, the deck returns to 42 s on the next cue.
            props.LastCueLocation = env.GetPosition(Deck());
            PlayPlayer();
        }
    }
    Tell(QStringLiteral("PlaybackStateChanged"));
    PressButton(kPlayPauseButton);
}

// A deck with none of the four states set does nothing.
void QuendalF::TogglePlayAndCue() {
    if (props.IsPaused || props.IsStuttering || props.IsCued)
        PlayPauseSong();
    else if (props.IsPlaying)
        CueSong();
}

void QuendalF::SetIsCued() {
    if (!ModPrefs::myRack())
        return;
    // Tested before the flags are cleared below, or the stutter movie would never be removed.
    if (props.IsStuttering)
        StopStuttering();
    props.IsCued = true;
    props.IsPaused = props.IsPlaying = props.IsStuttering = props.PlayPauseLEDFlashOn = false;
    DrawCueLED();
    DrawPlayLED();
    CheckHider();
    // The display timer looks at the decks' flags to decide whether to stop, so this deck's must
    // be cleared by now.
    TimerNamed(RackControls::CDSoundTimer).SuggestStop();
    Tell(QStringLiteral("SetIsCued"));
}

void QuendalF::SetIsPaused() {
    if (props.IsStuttering)
        StopStuttering();
    props.IsPaused = true;
    props.IsCued = props.IsPlaying = props.IsStuttering = false;
    // The light starts lit, and the counter starts at the present time, so the display timer first
    // flips it when the whole second changes.
    props.PlayPauseLEDFlashOn = true;
    props.FlashCounter = Clock::Current().WallClock();
    DrawCueLED();
    DrawPlayLED();
    CheckHider();
    Tell(QStringLiteral("SetIsPaused"));
}

void QuendalF::SetIsPlaying() {
    if (props.IsStuttering)
        StopStuttering();
    props.IsPlaying = true;
    props.IsCued = props.IsPaused = props.IsStuttering = props.PlayPauseLEDFlashOn = false;
    DrawCueLED();
    DrawPlayLED();
    CheckHider();
    Tell(QStringLiteral("SetIsPlaying"));
}

// Takes over from any state: the flags change first, then the movie stops, and the stutter movie
// is made before it is played.
void QuendalF::SetIsStuttering() {
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    props.IsStuttering = true;
    props.IsCued = props.IsPaused = props.IsPlaying = false;
    StopPlayer();
    // Read after the stop, when the position no longer moves. It serves as both the next cue point
    // and the stutter point.
    props.LastCueLocation = env.GetPosition(Deck());
    props.PlayPauseLEDFlashOn = true;
    props.FlashCounter = Clock::Current().WallClock();
    DrawCueLED();
    DrawPlayLED();
    CheckHider();
    env.MakeStutterMovie(Deck(), props.LastCueLocation);
    env.PlayStutterMovie(Deck());
    Tell(QStringLiteral("SetIsStuttering"));
}

// The other three flags are already false on a stuttering deck, so callers set the next state
// right after this.
void QuendalF::StopStuttering() {
    ModAmbiro::CheckedAmbiro().RemoveStutterMovie(Deck());
    props.IsStuttering = false;
}

void QuendalF::StopPlayer() {
    ModAmbiro::CheckedAmbiro().StopMovie(Deck());
    // Leaves the read-out on the position where the movie stopped, which the last timer tick may
    // have missed.
    DrawTime(false);
}

// PlayPauseSong sets IsPlaying before calling this, so the display timer's first tick already
// finds the deck playing.
void QuendalF::PlayPlayer() {
    if (!ModPrefs::myRack())
        return;
    ModAmbiro::CheckedAmbiro().StartMovie(Deck());
    TimerNamed(RackControls::CDSoundTimer).Start();
    if (MeteredOutputMode())
        TimerNamed(RackControls::MultiVUTimer).Start();
}
