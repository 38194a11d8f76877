#include "controls/TwisterChannelLowMidHi.h"

#include "audio/environment/DeckIndex.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "controls/TwisterRange.h"

#include <algorithm>
#include <iterator>

namespace {

// The values that have a label picture, dB.
constexpr int kAttenuations[] = {-20, -18, -15, -12, -9, -6, -4, -3};
constexpr int kGains[] = {3, 4, 6, 9, 12};

bool Labelled(const int* first, const int* last, int value) {
    return std::find(first, last, value) != last;
}

QString LabelName(bool active, int value) {
    return QStringLiteral("eqtwister_%1_%2%3")
        .arg(active ? QStringLiteral("on") : QStringLiteral("off"),
             value < 0 ? QStringLiteral("minus") : QStringLiteral("plus"))
        .arg(std::abs(value));
}

} // namespace

void TwisterChannelLowMidHi::ResetValues() {
    SetMixerKnobRange(*this, 0);
    RecreateBackgroundImages();
}

void TwisterChannelLowMidHi::RecreateBackgroundImages() {
    for (QImage* backdrop : {&UnprotectedBackgroundImage, &ProtectedBackgroundImage}) {
        *backdrop = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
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
