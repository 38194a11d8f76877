/*
 * Starts fully up; a move has the environment redo the stutter volumes, then the channel volumes.
 */
#include "controls/TwisterCue.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/TwisterRange.h"

void TwisterCue::ResetValues() {
    SetMixerKnobRange(*this, kMixerKnobMaxAngle);
}

void TwisterCue::MovedAction() {
    AMB_Base& ambiro = ModAmbiro::CheckedAmbiro();
    ambiro.SetAllStutterVolumes();
    ambiro.SetAllChannelVolumes();
}
