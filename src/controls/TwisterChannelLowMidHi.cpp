/*
 * Builds an EQ knob's two backdrops, picks one by the protection flag of the deck's track, and
 * scales the angle into the amount sent to the audio environment. A band class passes its Band to
 * PaintBackdrops and SendEQAmount. ResetValues reaches the band's painting through the virtual
 * RecreateBackgroundImages, so a reset also repaints.
 */
#include "controls/TwisterChannelLowMidHi.h"

#include "audio/environment/DeckIndex.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "controls/TwisterRange.h"
#include "prefs/ModPrefs.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

// The values that have a label picture, dB.
constexpr int kAttenuations[] = {-20, -18, -15, -12, -9, -6, -4, -3};
constexpr int kGains[] = {3, 4, 6, 9, 12};

bool Labelled(const int* first, const int* last, int value) {
    return std::find(first, last, value) != last;
}

// The sign becomes a word and the number loses it: an active -12 gives "eqtwister_on_minus12".
QString LabelName(bool active, int value) {
    return QStringLiteral("eqtwister_%1_%2%3")
        .arg(active ? QStringLiteral("on") : QStringLiteral("off"),
             value < 0 ? QStringLiteral("minus") : QStringLiteral("plus"))
        .arg(std::abs(value));
}

QImage Picture(const char* name) {
    return SkinPictures::Named(QString::fromLatin1(name));
}

} // namespace

void TwisterChannelLowMidHi::ResetValues() {
    SetMixerKnobRange(*this, 0);
    RecreateBackgroundImages();
}

void TwisterChannelLowMidHi::RecreateBackgroundImages() {
    for (QImage* backdrop : {&UnprotectedBackgroundImage, &ProtectedBackgroundImage}) {
        *backdrop = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show wherever the pictures drawn
        // later leave gaps.
        backdrop->fill(Qt::transparent);
    }
}

void TwisterChannelLowMidHi::DrawEQRangeValues(QPainter& g, int attenuation, int gain, bool active) {
    if (Labelled(std::begin(kAttenuations), std::end(kAttenuations), attenuation))
        g.drawImage(kAttenuationLabelAt, SkinPictures::Named(LabelName(active, attenuation)));
    if (Labelled(std::begin(kGains), std::end(kGains), gain))
        g.drawImage(kGainLabelAt, SkinPictures::Named(LabelName(active, gain)));
}

void TwisterChannelLowMidHi::CurrentMovieHasChanged() {
    const bool isProtected = AtDeck(ModAmbiro::CheckedAmbiro().MovieIsAProtectedAAC, ControlIndex());
    SetBackdrop(isProtected ? ProtectedBackgroundImage : UnprotectedBackgroundImage);
    // The new backdrop shows at once, with the frame drawn again over it.
    Refresh();
}

// Each side scales by its own limit. At -80 degrees with an attenuation of -12 dB the amount is
// 0.5 * -12 / 20 = -0.3, which stands for -6 dB; the leading minus keeps the attenuation's sign.
float TwisterChannelLowMidHi::EQAmount(double angle, int attenuation, int gain) {
    double amount = 0;
    if (angle < 0)
        amount = -(angle / kMixerKnobMaxAngle) * attenuation / 20;
    else if (angle > 0)
        amount = (angle / kMixerKnobMaxAngle) * gain / 20;
    return float(amount);
}

// The order of the tests matters: MovieIsLoaded is asked only once there is an environment and the
// deck is within 1 to 4.
void TwisterChannelLowMidHi::SendEQAmount(const Band& band) {
    const int deck = ControlIndex();
    AMB_Base* env = ModAmbiro::Ambiro.get();
    // Without an environment no deck holds a track.
    if (ModPrefs::myRack() == nullptr || env == nullptr || deck < 1 || deck > 4 || !env->MovieIsLoaded(deck))
        return;
    (env->*band.send)(deck, EQAmount(Angle, *band.attenuation, *band.gain));
}

void TwisterChannelLowMidHi::PaintBackdrops(const Band& band) {
    // Qualified to reach the blank images of this class; a virtual call would run the band's
    // override, which calls PaintBackdrops again without end.
    TwisterChannelLowMidHi::RecreateBackgroundImages();
    {
        // The inner block destroys both painters, ending their work on the images before one is
        // passed to SetBackdrop.
        QPainter ordinary(&UnprotectedBackgroundImage);
        QPainter protectedLook(&ProtectedBackgroundImage);
        ordinary.drawImage(0, 0, Picture("eqtwister_on_back"));
        protectedLook.drawImage(0, 0, Picture(band.protectedBack));
        ordinary.drawImage(kBandLabelAt, Picture(band.label));
        protectedLook.drawImage(kBandLabelAt, Picture(band.protectedLabel));
        DrawEQRangeValues(ordinary, *band.attenuation, *band.gain, true);
        DrawEQRangeValues(protectedLook, kProtectedAttenuation, kProtectedGain, band.protectedRangeActive);
    }
    SetBackdrop(DeckTrackIsProtected() ? ProtectedBackgroundImage : UnprotectedBackgroundImage);
    Refresh();
}

// Without an environment this is false, so PaintBackdrops puts up the ordinary backdrop.
bool TwisterChannelLowMidHi::DeckTrackIsProtected() const {
    const AMB_Base* env = ModAmbiro::Ambiro.get();
    return env != nullptr && AtDeck(env->MovieIsAProtectedAAC, ControlIndex());
}
