// The deck's speed: tempo fader, pitch lock, pitch bend and jog scan in one rate; and the
// stutter point's moves.
#include "audio/environment/ModAmbiro.h"
#include "core/Exceptions.h"
#include "core/time/Clock.h"
#include "deck/QuendalF.h"

int QuendalF::TempoFaderValue() const {
    return ModPrefs::CheckedRack()
        .Checked<RackTempoFader>(RackControls::CDTempoSlider, Deck())
        .knobVal1000to1000();
}

double QuendalF::FaderRate(double bend) const {
    // One fader unit is a hundredth of a percent of speed.
    return (1 + TempoFaderValue() / 10000.0) + bend;
}

void QuendalF::SetTempo(double bend) {
    if (!ModPrefs::myRack())
        return;
    if (props.IsPlaying) {
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        if (props.CurrentPitchBoost != 0) {
            // A jog scan replaces the rate; the pitch follows the scan as it is.
            env.SetRate(Deck(), props.CurrentPitchBoost);
            env.SetPreferredRate(Deck(), props.CurrentPitchBoost);
        } else {
            const double rate = FaderRate(bend);
            env.SetRate(Deck(), rate);
            env.SetPreferredRate(Deck(), rate);
            env.SetPitch(Deck(), props.PitchLockOn ? 1.0 : rate);
        }
    } else if (MovieIsLoaded()) {
        // A stopped movie stays stopped and starts at this rate later.
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        const double rate = FaderRate(bend);
        env.SetPreferredRate(Deck(), rate);
        env.SetPitch(Deck(), props.PitchLockOn ? 1.0 : rate);
        env.PrerollMovie(Deck());
    }
    DrawTempo();
    DrawBPM();
}

void QuendalF::StartPitchBendDown() {
    props.PitchBendStartTime = double(Clock::Current().Microseconds());
    props.PitchBendMode = -1;
    DrawButtonDown(kPitchBendDownButton);
}

void QuendalF::StartPitchBendUp() {
    props.PitchBendStartTime = double(Clock::Current().Microseconds());
    props.PitchBendMode = 1;
    DrawButtonDown(kPitchBendUpButton);
}

void QuendalF::EndPitchBendDown() {
    props.PitchBendMode = 0;
    SetTempo(0);
    DrawButtonUp(kPitchBendDownButton);
}

void QuendalF::EndPitchBendUp() {
    props.PitchBendMode = 0;
    SetTempo(0);
    DrawButtonUp(kPitchBendUpButton);
}

void QuendalF::MoveStutterByAmount(double seconds) {
    if (!MovieIsLoaded() || seconds == 0)
        return;
    const double moved = props.LastCueLocation + seconds;
    if (seconds < 0) {
        if (moved < 0)
            PreviousTrack(true);
        else
            ApplyStutterMove(moved);
        return;
    }
    const std::shared_ptr<CDPlayerTrack> track = CurrentTrack();
    if (!track)
        throw NilObjectException(QStringLiteral("Deck %1 has no current track").arg(Deck()));
    // A track with no stored duration would change track at every forward move: the movie
    // knows its length.
    double duration = TrackEnd(*track);
    if (!(duration > 0))
        duration = ModAmbiro::CheckedAmbiro().GetDuration(Deck());
    if (moved < duration)
        ApplyStutterMove(moved);
    else
        NextTrack();
}

void QuendalF::MoveStutterToPosition(double seconds) {
    if (MovieIsLoaded())
        ApplyStutterMove(seconds);
}

void QuendalF::ApplyStutterMove(double seconds) {
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    props.LastCueLocation = seconds;
    env.SetPosition(Deck(), seconds);
    env.RemoveStutterMovie(Deck());
    env.MakeStutterMovie(Deck(), seconds);
    env.PlayStutterMovie(Deck());
    DrawTime(false);
    if (env.NumberOfMoviesNeeded() == 2)
        env.PrerollMovie(Deck());
}
