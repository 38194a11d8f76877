/*
 * Turns a deck's play position into a knob position, and a dragged knob back into a seek.
 * MovedAction divides the knob's offset by the travel and passes the fraction to
 * AutoMoveToPositionFraction; DrawTrackPosition goes the other way, from position over duration to
 * lastZ. Both measure from minZ along rangeZ(), and both do nothing while the deck has no loaded
 * movie.
 */
#include "deck/TrackPositionSlider.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/ControlScales.h"
#include "controls/SkinPictures.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"
#include "subsystems/ModDJControllers.h"

namespace {

constexpr int kEndGap = 4; // pixels between each end of the travel and the slider's edge

bool MovieIsLoaded(int deck) {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->MovieIsLoaded(deck);
}

} // namespace

void TrackPositionSlider::SetKnobPic() {
    knobPic = SkinPictures::Named(QStringLiteral("songpositionsliderknob"));
}

void TrackPositionSlider::InitialiseValues() {
    minZ = kEndGap;
    // With a canvas of 200 and a knob of 20 this is 176: the knob then ends at 196, 4 pixels
    // before the edge.
    maxZ = canvasZ - knobZ - kEndGap;
    lastZ = kEndGap;
    centreZ = kEndGap;
    LastActionWasPrecise = false;
}

void TrackPositionSlider::MouseDownAction(int, int) {
    knobPic = SkinPictures::Named(QStringLiteral("songpositionsliderknobactive"));
    DrawKnob(lastZ);
}

void TrackPositionSlider::MouseUpAction(int, int) {
    SetKnobPic();
    DrawKnob(lastZ);
}

void TrackPositionSlider::MovedAction() {
    if (!MovieIsLoaded(ControlIndex()))
        return;
    // A slider with no travel seeks to the start.
    AutoMoveToPositionFraction(rangeZ() != 0 ? double(lastZ - minZ) / rangeZ() : 0.0);
}

void TrackPositionSlider::DrawTrackPosition() {
    const int deck = ControlIndex();
    if (!MovieIsLoaded(deck))
        return;
    AMB_Base& env = *ModAmbiro::Ambiro;
    // A movie that reports no length shows its start.
    const double duration = env.GetDuration(deck);
    const double fraction = duration > 0 ? env.GetPosition(deck) / duration : 0.0;
    // Most ticks move the knob by less than a pixel and need no redraw; the controllers below
    // still get the exact fraction each time.
    if (const int z = minZ + RoundScale(fraction * rangeZ()); z != lastZ) {
        DrawKnob(z);
        lastZ = z;
    }
    ModDJControllers::NotifyControllers(
        QStringLiteral("DrawTrackPosition"),
        {QStringLiteral("inPlayer"), deck, QStringLiteral("positionFraction"), fraction});
}

void TrackPositionSlider::AutoMoveToPositionFraction(double fraction) {
    const Rack* rack = ModPrefs::myRack();
    const int deck = ControlIndex();
    if (!rack || !MovieIsLoaded(deck))
        return;
    AMB_Base& env = *ModAmbiro::Ambiro;
    const double seconds = fraction * env.GetDuration(deck);
    QuendalF& player = rack->Checked<QuendalF>(RackControls::CDPlayer, deck);
    if (player.props.IsStuttering) {
        player.MoveStutterToPosition(seconds);
    } else {
        env.SetPosition(deck, seconds);
        // Drawn at once because the display timer skips decks that are not playing.
        player.DrawTime(true);
    }
}
