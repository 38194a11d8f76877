/*
 * Turns the knob's position into channel gains. InitialiseValues takes the centre from the base
 * class's starting position; a move recomputes the volumes first and then sends the four positions
 * to the controllers. ChannelAmount0to1 picks a curve by the channel's assignment flags.
 */
#include "controls/CrossfadeSlider.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "prefs/ModPrefs.h"
#include "subsystems/ModDJControllers.h"

void CrossfadeSlider::SetKnobPic() {
    knobPic = SkinPictures::Named(QStringLiteral("crossfadeknob"));
}

void CrossfadeSlider::InitialiseValues() {
    GenericSlider::InitialiseValues(); // the knob in the middle of the travel
    centreZ = lastZ;
    SavePosition();
}

void CrossfadeSlider::MovedAction() {
    ModAmbiro::CheckedAmbiro().SetAllChannelVolumes();
    ModDJControllers::NotifyControllers(QStringLiteral("DrawCrossfader"),
                                        {QStringLiteral("minZ"), minZ, QStringLiteral("lastZ"), lastZ,
                                         QStringLiteral("maxZ"), maxZ, QStringLiteral("centreZ"), centreZ});
}

// Both curves are 1 in the exact middle; with no travel at all both stay 1.
double CrossfadeSlider::Left0to1() const {
    const double p = lastZ - minZ;
    const double half = (maxZ - minZ) / 2.0;
    // With minZ 0, maxZ 100 and lastZ 75, p is 75 and half is 50, giving 1 - 25/50 = 0.5. The <=
    // keeps zero travel away from the division.
    return p <= half ? 1.0 : 1.0 - (p - half) / half;
}

double CrossfadeSlider::Right0to1() const {
    const double p = lastZ - minZ;
    const double half = (maxZ - minZ) / 2.0;
    return p < half ? p / half : 1.0;
}

double CrossfadeSlider::ChannelAmount0to1(int channel) const {
    if (channel < 1 || channel > 4)
        throw OutOfBoundsException(QStringLiteral("No mixer channel %1").arg(channel));
    // Left flags sit at entries 1-4 and right flags at 5-8, so channel 3 reads entries 3 and 7.
    const bool left = ModPrefs::PrefsCrossfaderChannelActive[size_t(channel)];
    const bool right = ModPrefs::PrefsCrossfaderChannelActive[size_t(channel) + 4];
    if (left && right)
        return 1.0;
    if (left)
        return Left0to1();
    if (right)
        return Right0to1();
    return 0.0;
}
