// The deck's track number and count, title line and tempo read-out; the whole repaint; the
// three toggles.
#include "controls/ModGraphics.h"
#include "controls/SkinPictures.h"
#include "deck/DeckDigits.h"
#include "deck/ModConMenus.h"
#include "deck/QuendalF.h"

namespace {

// Entry i of each position table goes with entry i of the digit array drawn there: hundreds, tens,
// units from left to right.
const QPoint kTrackDigits[] = {{132, 31}, {142, 31}, {152, 31}};
const QPoint kSlash{163, 34};
const QPoint kCountDigits[] = {{169, 33}, {178, 33}, {187, 33}};

const QPoint kTempoSign{141, 62};
const QPoint kTempoTens{152, 60};
const QPoint kTempoUnits{156, 60};
const QPoint kTempoTenths{167, 62};
const QPoint kTempoHundredths{176, 62};

using DeckDigits::kBlank;

// The value indexes the picture array directly, with no range check, so it must be one of its
// entries. kBlank is passed the same way as a digit.
const QImage& Small(int value) {
    return ModGraphics::SmallNumArr[size_t(value)];
}
const QImage& VerySmall(int value) {
    return ModGraphics::VSmallNumArr[size_t(value)];
}

// The title line and the controllers show "&" doubled, as the framework's texts write it.
QString DoubledAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Without a loaded track the controllers get "ClearTrack" and nothing is drawn here. Otherwise the
// pictures and the text depend on whether the deck is hidden or minimised, while the "DrawTrack"
// message goes out in either case.
void QuendalF::DrawTrack() {
    Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    if (!MovieIsLoaded()) {
        Tell(QStringLiteral("ClearTrack"));
        return;
    }
    const std::shared_ptr<CDPlayerTrack> track = CurrentTrack();
    // While the deck is locked for loading, nothing is drawn or sent, so the display keeps what it
    // had.
    if (!track || props.LockedWhilstLoading)
        return;
    const int number = props.myPlaylist->CurrentTrackIndex;
    const std::array<int, 3> digits = DeckDigits::ThreeDigits(number);
    // Filled in only when the deck is drawn in full. For a hidden or minimised deck the message
    // below carries three zeros as the total.
    std::array<int, 3> count{0, 0, 0};
    const QString artist = ModConMenus::CheckForUnknownArtist(DoubledAmpersands(track->Artist()));
    const QString title = ModConMenus::CheckForUnknownSongName(DoubledAmpersands(track->Title()));

    if (!Hidden()) {
        const bool minimised = Minimised();
        // Track 7 reads "7: artist: title" in full and "7: title" when minimised.
        QString line = QString::number(number) + QStringLiteral(": ");
        if (!minimised)
            line += artist + QStringLiteral(": ");
        line += title;
        if (!minimised) {
            // Leading zeros become blanks but inner ones stay: 7 shows as two blanks and a 7, 105
            // keeps its middle 0, and 0 shows three blanks.
            const bool noHundreds = digits[0] == 0, noTens = noHundreds && digits[1] == 0;
            const int shown[] = {noHundreds ? kBlank : digits[0], noTens ? kBlank : digits[1],
                                 noTens && digits[2] == 0 ? kBlank : digits[2]};
            for (int i = 0; i < 3; ++i)
                DrawPicture(Small(shown[i]), kTrackDigits[i].x(), kTrackDigits[i].y());
            // Index 0 of Tracks is an empty slot, so the track count is one less than the size.
            const int entries = int(props.myPlaylist->Tracks.size()) - 1;
            count = DeckDigits::ThreeDigits(entries);
            // Rebuilt from the digits, so that the slash and the alignment agree with the digits
            // drawn rather than with the raw size.
            const int c = count[0] * 100 + count[1] * 10 + count[2];
            DrawPicture(SkinPictures::Named(c == 0 ? QStringLiteral("trackslashoff")
                                                   : QStringLiteral("trackslashon")),
                        kSlash.x(), kSlash.y());
            // The count stands left-aligned after the slash.
            std::array<int, 3> left{kBlank, kBlank, kBlank};
            // 12 arrives as 0, 1, 2 and becomes 1, 2, blank; 5 becomes 5, blank, blank; 0 leaves
            // three blanks beside the "off" slash.
            if (c >= 100)
                left = count;
            else if (c >= 10)
                left = {count[1], count[2], kBlank};
            else if (c >= 1)
                left = {count[2], kBlank, kBlank};
            for (int i = 0; i < 3; ++i)
                DrawPicture(VerySmall(left[size_t(i)]), kCountDigits[i].x(), kCountDigits[i].y());
        }
        // Also set on a minimised deck, which shows its track by this text alone.
        rack->Checked<RackText>(RackControls::CDCurrentTrackText, Deck()).SetText(line);
    }
    // The controllers get the plain digits, zeros included: the blanks are only for the pictures.
    Tell(QStringLiteral("DrawTrack"),
         {QStringLiteral("theHundreds"), digits[0], QStringLiteral("theTens"), digits[1],
          QStringLiteral("theUnits"), digits[2], QStringLiteral("totalHundreds"), count[0],
          QStringLiteral("totalTens"), count[1], QStringLiteral("totalUnits"), count[2],
          QStringLiteral("theTrackString"), title, QStringLiteral("theArtistString"), artist});
}

void QuendalF::DrawTempo() {
    if (!ModPrefs::myRack())
        return;
    // Read once, so that the pictures and the controllers' message show the same value.
    const int v = TempoFaderValue();
    if (!Hidden() && !Minimised()) {
        const QString sign =
            v == 0 ? QStringLiteral("pitchshiftneither")
                   : (v > 0 ? QStringLiteral("pitchshiftplus") : QStringLiteral("pitchshiftminus"));
        DrawPicture(SkinPictures::Named(sign), kTempoSign.x(), kTempoSign.y());
        const DeckDigits::TempoDigits shown = DeckDigits::TempoReadOut(v);
        // The tens place has just two pictures, a 1 or no 1.
        DrawPicture(
            SkinPictures::Named(shown.ten ? QStringLiteral("pitchshift1") : QStringLiteral("pitchshiftnot1")),
            kTempoTens.x(), kTempoTens.y());
        DrawPicture(Small(shown.units), kTempoUnits.x(), kTempoUnits.y());
        DrawPicture(VerySmall(shown.tenths), kTempoTenths.x(), kTempoTenths.y());
        DrawPicture(VerySmall(shown.hundredths), kTempoHundredths.x(), kTempoHundredths.y());
    }
    // Sends the fader value itself, not the digits, and does so for a hidden or minimised deck
    // too.
    Tell(QStringLiteral("DrawTempo"), {QStringLiteral("inTempo"), v});
}

void QuendalF::DrawAllGraphics() {
    // The playing decks keep being fed between the steps of a full repaint.
    DrawTime(true);
    // One call follows each draw; a step added here needs its own, or the gap between two feeds
    // grows.
    TaskAllChannels();
    DrawTrack();
    TaskAllChannels();
    DrawTimeMode();
    TaskAllChannels();
    DrawPlayMode();
    TaskAllChannels();
    DrawTempo();
    TaskAllChannels();
    DrawBPM();
    TaskAllChannels();
    DrawPitchLockLED();
    TaskAllChannels();
    DrawCueLED();
    TaskAllChannels();
    DrawPlayLED();
    TaskAllChannels();
}

void QuendalF::TogglePlayMode() {
    // Steps through 0, 1, 2, 3 and back to 0. The >= also brings a value above 3 back into range.
    props.PlayMode = props.PlayMode >= 3 ? 0 : props.PlayMode + 1;
    DrawPlayMode();
}

void QuendalF::ToggleTimeMode() {
    props.TimeMode = props.TimeMode >= 3 ? 0 : props.TimeMode + 1;
    DrawTimeMode();
    // The display timer redraws the time of playing decks only, so a paused or cued deck would
    // keep its old read-out without this draw.
    if (MovieIsLoaded())
        DrawTime(true);
}

void QuendalF::TogglePitchLock() {
    // Switching either way calls SetTempo with 0. The flag flips first, so that call and the light
    // already see the new state.
    props.PitchLockOn = !props.PitchLockOn;
    SetTempo(0);
    DrawPitchLockLED();
    PressButton(kPitchLockButton);
}
