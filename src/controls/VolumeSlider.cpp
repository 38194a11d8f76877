/*
 * Starts the fader at the top and, on a move, applies the level before notifying the controllers.
 * The control index picks the path, and an index outside 0 to 4 does nothing.
 */
#include "controls/VolumeSlider.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "subsystems/ModDJControllers.h"

namespace {
constexpr int kMaster = 0;
} // namespace

void VolumeSlider::SetKnobPic() {
    knobPic = SkinPictures::Named(QStringLiteral("volumesliderknob"));
}

void VolumeSlider::InitialiseValues() {
    GenericSlider::InitialiseValues();
    // Must follow the base call, which leaves the knob in the middle of its travel.
    lastZ = 0; // the top: full level
}

void VolumeSlider::MovedAction() {
    const int i = ControlIndex();
    if (i >= 1 && i <= 4) {
        ModAmbiro::CheckedAmbiro().SetChannelVolume(i);
        ModDJControllers::NotifyControllers(
            QStringLiteral("DrawChannelVolume"),
            {QStringLiteral("inPlayer"), i, QStringLiteral("inVolume"), knobVal0to255()});
    } else if (i == kMaster) {
        ModAmbiro::CheckedAmbiro().SetAllChannelVolumes();
        ModDJControllers::NotifyControllers(QStringLiteral("DrawMasterVolume"),
                                            {QStringLiteral("inVolume"), knobVal0to255()});
    }
}
