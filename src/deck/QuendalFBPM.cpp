// The deck's BPM read-out: the track's BPM shifted by the tempo fader.
#include "controls/ModGraphics.h"
#include "deck/DeckDigits.h"
#include "deck/QuendalF.h"

namespace {

// Scales the track's BPM by the tempo fader, paints it as five digits and a point if the deck is
// visible, and sends both BPM values to the controllers even if it is not.
const QPoint kBPMDigits[] = {{217, 60}, {227, 60}, {237, 60}, {248, 62}, {257, 62}};
const QPoint kBPMPoint{246, 72};
const QColor kPointLit(255, 255, 255), kPointDark(38, 38, 38);

} // namespace

void QuendalF::DrawBPM() {
    if (!ModPrefs::myRack())
        return;
    // Both stay -1 for the controllers while the deck is loading or has no track.
    double trackBPM = -1, shiftedBPM = -1;
    const bool shown = ShowsATrack();
    if (shown) {
        trackBPM = double(CurrentTrack()->BPM());
        // The fader reads -1000 to 1000, a shift of up to 10 %: 120 BPM at 500 becomes 126.
        shiftedBPM = trackBPM * (1 + TempoFaderValue() / 10000.0);
    }
    if (shown && !Hidden() && !Minimised()) {
        const DeckDigits::BPMDigits readOut = DeckDigits::BPMReadOut(trackBPM, shiftedBPM);
        for (size_t i = 0; i < 5; ++i) {
            const int digit = readOut.shown ? readOut.digits[i] : DeckDigits::kBlank;
            // The three digits left of the point use the larger pictures.
            const QImage& picture =
                i < 3 ? ModGraphics::SmallNumArr[size_t(digit)] : ModGraphics::VSmallNumArr[size_t(digit)];
            DrawPicture(picture, kBPMDigits[i].x(), kBPMDigits[i].y());
        }
        DrawInto(QRect(kBPMPoint, QSize(1, 1)), [&](QPainter& g) {
            g.setPen(readOut.shown ? kPointLit : kPointDark);
            g.drawLine(kBPMPoint, kBPMPoint);
        });
    }
    Tell(QStringLiteral("DrawBPM"),
         {QStringLiteral("inBPM"), trackBPM, QStringLiteral("inShiftedBPM"), shiftedBPM});
}
