// The deck's LCD on the test rack: the pictures at their places in both layouts, and the
// scripts each draw sends.
#include "deck/DeckFixture.h"

namespace {

using DeckDisplays = DeckOnTestRack;

// Indexes 0 to 9 give the picture of that digit and 10 the blank one. TimePicture also takes 12
// and 13 from this set, for the first place of the time.
const QImage& Small(int i) {
    return ModGraphics::SmallNumArr[size_t(i)];
}
// Indexed like Small. These smaller pictures stand for the hundredths of the time, the track count
// and the decimals of the tempo and the BPM.
const QImage& VerySmall(int i) {
    return ModGraphics::VSmallNumArr[size_t(i)];
}

// One reading of the clock: the times are in seconds, and previous and remaining are the lengths
// of the other tracks, which modes 2 and 3 add to this track's own time.
struct TimeCase {
    const char* name;
    int mode;
    double position, duration, previous, remaining;
    // Entry 0 is unused, so an index equals the number in the script's inTimeDigits names. Entry 1
    // is 1 when the time counts down, 2-3 are minutes, 4-5 seconds and 6-7 hundredths; 10 is a
    // blank in the tens of minutes. 754.326 s is 12:34.33 after rounding, hence 1, 2, 3, 4, 3, 3.
    std::array<int, 8> digits; // 1-7
    // When the length is known, the shorter of it and duration counts: at 4 s of a stored 20 s, a
    // 10 s movie leaves 6 s, while a 25 s movie still leaves 16 s.
    double movie = 0;          // the movie's own length (0: not known)
};

// The limits are worked out before the digits are split. 59.999 s must carry into the minutes as
// 1:00.00, not show 60 seconds, and 6000 + 100 s would be 101:40, so it stops at 99:59.99. A track
// of duration 0 contributes nothing rather than minus its position, which leaves 125.5 s or
// 2:05.50 in mode 3. A mode outside 0-3 reads as zero, counting up.
const TimeCase kTimeCases[] = {
    {"754.326 s elapsed", 0, 754.326, 900, 0, 0, {0, 0, 1, 2, 3, 4, 3, 3}},
    {"65.2 s remaining", 1, 34.8, 100, 0, 0, {0, 1, 10, 1, 0, 5, 2, 0}},
    {"59.999 s rounds to a minute", 0, 59.999, 100, 0, 0, {0, 0, 10, 1, 0, 0, 0, 0}},
    {"saturates at 99:59.99", 2, 100, 200, 6000, 0, {0, 0, 9, 9, 5, 9, 9, 9}},
    {"600 s", 0, 600, 900, 0, 0, {0, 0, 1, 0, 0, 0, 0, 0}},
    {"duration 0 remaining", 1, 12, 0, 0, 0, {0, 1, 10, 0, 0, 0, 0, 0}},
    {"duration 0 total remaining", 3, 12, 0, 0, 125.5, {0, 1, 10, 2, 0, 5, 5, 0}},
    {"mode out of range", 7, 12, 100, 0, 0, {0, 0, 10, 0, 0, 0, 0, 0}},
    // A file cut short of its stored length counts down to where its sound ends.
    {"cut file remaining", 1, 4, 20, 0, 0, {0, 1, 10, 0, 0, 6, 0, 0}, 10},
    {"cut file total remaining", 3, 4, 20, 0, 100, {0, 1, 10, 1, 4, 6, 0, 0}, 10},
    {"movie longer than stored", 1, 4, 20, 0, 0, {0, 1, 10, 0, 1, 6, 0, 0}, 25},
};

// The colon is the place of a picture, but the point is one pixel that is tested for being white.
struct TimePlaces {
    std::array<QPoint, 8> digits;
    QPoint colon, point;
};
const TimePlaces kNormal{
    {QPoint(), {202, 31}, {211, 31}, {221, 31}, {233, 31}, {243, 31}, {255, 33}, {264, 33}},
    {231, 35},
    {253, 43}};
// The digits and the point lie 79 pixels right of and 25 above their normal places, but the colon
// lies 78 to the right, so one common shift of kNormal would not do.
const TimePlaces kMinimised{
    {QPoint(), {281, 6}, {290, 6}, {300, 6}, {312, 6}, {322, 6}, {334, 8}, {343, 8}}, {309, 10}, {332, 18}};

// The first place takes one of two special pictures, 13 when counting down and 12 otherwise; a
// plain digit lookup there would expect the wrong picture. Places 6 and 7 use the smaller set.
const QImage& TimePicture(int position, int digit) {
    if (position == 1)
        return Small(digit == 1 ? 13 : 12);
    return position >= 6 ? VerySmall(digit) : Small(digit);
}

// Blanks go out as the value 10, just as the digits array holds them, so the same array serves for
// the picture check and for the script.
QString DrawTimeScript(int deck, const std::array<int, 8>& digits) {
    QString values = QStringLiteral("c:DrawTime(inPlayer,%1").arg(deck);
    for (int i = 1; i <= 7; ++i)
        values += QStringLiteral(",inTimeDigits%1,%2").arg(i).arg(digits[size_t(i)]);
    return values + QLatin1Char(')');
}

TEST_F(DeckDisplays, TheTimeShowsItsDigitsInBothLayoutsAndSendsThem) {
    for (const bool minimised : {false, true}) {
        // The flag is set before the loop over the cases, and the forced draws then paint at the
        // places of that layout.
        rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 1).minimised = minimised;
        const TimePlaces& places = minimised ? kMinimised : kNormal;
        for (const TimeCase& c : kTimeCases) {
            Load(1, 1, 1, c.position, c.duration);
            // Set for each case, including the 0 of the cases that know no length, so that the 10
            // s of a cut file does not carry over into the next one.
            env->movieDuration[1] = c.movie;
            Deck().props.TimeMode = c.mode;
            Deck().props.PreviousTracksDuration = c.previous;
            Deck().props.RemainingTracksDuration = c.remaining;
            // Empties the log of what loading sent, because the comparison below is with the whole
            // list and one extra call would fail it.
            TakeCalls();
            Deck().DrawTime(true);
            EXPECT_EQ(TakeCalls(), QStringList{DrawTimeScript(1, c.digits)}) << c.name;
            for (int i = 1; i <= 7; ++i)
                EXPECT_TRUE(Shows(Deck(), TimePicture(i, c.digits[size_t(i)]), places.digits[size_t(i)]))
                    << c.name << " digit " << i << (minimised ? " minimised" : "");
            EXPECT_TRUE(Shows(Deck(), "colonon", places.colon));
            EXPECT_EQ(Deck().Surface().pixel(places.point), qRgb(255, 255, 255));
        }
    }
}

// Shows how the memory of drawn digits works: a marker painted over a digit survives an unforced
// draw if that digit is the same, and a forced draw covers it.
TEST_F(DeckDisplays, WithoutForceOnlyTheDigitsThatChangedArePainted) {
    Load(1, 1, 1, 754.326, 900);
    Deck().DrawTime(false); // the first draw after opening paints every digit
    EXPECT_TRUE(Shows(Deck(), Small(2), kNormal.digits[3]));
    QImage marker(4, 4, QImage::Format_ARGB32_Premultiplied);
    marker.fill(qRgb(255, 0, 255));
    // Painted on the deck's surface behind the back of DrawTime, at the tens of seconds' neighbour
    // on the left, the units of minutes, which the next time leaves at 2.
    Deck().DrawPicture(marker, kNormal.digits[3].x(), kNormal.digits[3].y());
    // From 12:34.33 to 12:34.34 only place 7 changes, so the marker at place 3 has to stay.
    env->position[1] = 754.336; // 12:34.34
    Deck().DrawTime(false);
    EXPECT_TRUE(Shows(Deck(), marker, kNormal.digits[3])) << "an unchanged digit is left alone";
    EXPECT_TRUE(Shows(Deck(), VerySmall(4), kNormal.digits[7]));
    Deck().DrawTime(true);
    EXPECT_TRUE(Shows(Deck(), Small(2), kNormal.digits[3]));
}

TEST_F(DeckDisplays, AHiddenDeckPaintsNoTimeButSendsIt) {
    Load(1, 1, 1, 754.326, 900);
    rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 1).hidden = true;
    // QImage shares its pixels until one copy is written to, so this copy keeps the state before
    // the draw even though the deck goes on painting.
    const QImage before = Deck().Surface();
    TakeCalls();
    Deck().DrawTime(true);
    EXPECT_EQ(Deck().Surface(), before);
    EXPECT_EQ(TakeCalls(), QStringList{DrawTimeScript(1, {0, 0, 1, 2, 3, 4, 3, 3})});
    // If the memory took up digits that were sent but not painted, an unforced draw after the deck
    // is shown again would skip them as unchanged.
    EXPECT_EQ(Deck().props.LastDrawnTimeDigits[3], -1) << "the display memory keeps what was painted";
}

TEST_F(DeckDisplays, NoMovieSendsClearTimeAndClearTrackAndALoadingDeckSendsNothing) {
    // Nothing has been loaded yet in this test, which is the state that sends the two clearing
    // scripts.
    Deck().DrawTime(true);
    Deck().DrawTrack();
    EXPECT_EQ(TakeCalls(), (QStringList{QStringLiteral("c:ClearTime(inPlayer,1)"),
                                        QStringLiteral("c:ClearTrack(inPlayer,1)")}));
    Load(1, 1, 1, 10);
    // A loaded track is not enough: while the lock is set, neither the values nor the clearing
    // scripts go out.
    Deck().props.LockedWhilstLoading = true;
    TakeCalls();
    Deck().DrawTime(true);
    Deck().DrawTrack();
    EXPECT_EQ(TakeCalls(), QStringList{});
}

// The picture and the script differ in form. For 7 of 12 the number is shown right-aligned with
// leading blanks (10, 10, 7) and the count left-aligned with a trailing blank (1, 2, 10), but the
// script gets both right-aligned and filled with zeros: 0, 0, 7 and 0, 1, 2.
struct TrackCase {
    int current, count;
    std::array<int, 3> shown; // the number's positions
    std::array<int, 3> countShown;
    std::array<int, 6> sent; // the number's digits, then the count's
};

TEST_F(DeckDisplays, TrackNumberAndCountShowLeadingBlanksAndSaturateAt999) {
    const QPoint number[] = {{132, 31}, {142, 31}, {152, 31}}, count[] = {{169, 33}, {178, 33}, {187, 33}};
    // 1200 of 1500 checks that both numbers stop at 999 on their own, in the pictures as well as
    // in the script.
    const TrackCase cases[] = {
        {7, 12, {10, 10, 7}, {1, 2, 10}, {0, 0, 7, 0, 1, 2}},
        {100, 250, {1, 0, 0}, {2, 5, 0}, {1, 0, 0, 2, 5, 0}},
        {1200, 1500, {9, 9, 9}, {9, 9, 9}, {9, 9, 9, 9, 9, 9}},
        {3, 5, {10, 10, 3}, {5, 10, 10}, {0, 0, 3, 0, 0, 5}},
    };
    for (const TrackCase& c : cases) {
        Load(1, c.count, c.current, 10);
        TakeCalls();
        Deck().DrawTrack();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Shows(Deck(), Small(c.shown[size_t(i)]), number[i]))
                << c.current << " position " << i;
            EXPECT_TRUE(Shows(Deck(), VerySmall(c.countShown[size_t(i)]), count[i]))
                << c.count << " position " << i;
        }
        EXPECT_TRUE(Shows(Deck(), "trackslashon", {163, 34}));
        const QStringList sent = TakeCalls();
        ASSERT_EQ(sent.size(), 1);
        const QString digits =
            QStringLiteral("theHundreds,%1,theTens,%2,theUnits,%3,totalHundreds,%4,totalTens,%5,"
                           "totalUnits,%6,")
                .arg(c.sent[0])
                .arg(c.sent[1])
                .arg(c.sent[2])
                .arg(c.sent[3])
                .arg(c.sent[4])
                .arg(c.sent[5]);
        EXPECT_TRUE(sent[0].contains(digits)) << sent[0].toStdString();
        // The title line is not held to three digits: entry 1200 is shown as 999 in the read-out
        // but begins the title with "1200: ".
        EXPECT_TRUE(rack.TitleLine(1).Text().startsWith(QString::number(c.current) + QStringLiteral(": ")));
    }
}

TEST_F(DeckDisplays, TheTitleLineShowsAmpersandsOnceAndTheControllersGetThemDoubled) {
    // The leading hyphen of the name is to come out as an en dash, and the tags must stay visible
    // as typed, which is why the label's format is checked to be plain text.
    Load(1, 12, 7, 10, 215, 120, QStringLiteral("AC&DC"), QStringLiteral("-Intro <b>x</b>"));
    TakeCalls();
    Deck().DrawTrack();
    EXPECT_EQ(rack.TitleLine(1).Text(), QStringLiteral("7: AC&&DC: \u2013Intro <b>x</b>"));
    EXPECT_EQ(rack.TitleLine(1).text(), QStringLiteral("7: AC&DC: \u2013Intro <b>x</b>"));
    EXPECT_EQ(rack.TitleLine(1).textFormat(), Qt::PlainText);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral(
                               "c:DrawTrack(inPlayer,1,theHundreds,0,theTens,0,theUnits,7,totalHundreds,0,"
                               "totalTens,1,totalUnits,2,theTrackString,\u2013Intro <b>x</b>,"
                               "theArtistString,AC&&DC)")});

    // An artist of spaces counts as missing, like an empty name. The title line then leaves the
    // artist out, while the script carries a placeholder for it.
    Load(1, 12, 7, 10, 215, 120, QStringLiteral("   "), QStringLiteral(""));
    // While the deck is minimised the count goes out as zeros, although the list still has 12
    // entries; the track's own number is sent as before.
    rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 1).minimised = true;
    TakeCalls();
    Deck().DrawTrack();
    EXPECT_EQ(rack.TitleLine(1).Text(), QStringLiteral("7: [Unknown Track Name]"));
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral(
                               "c:DrawTrack(inPlayer,1,theHundreds,0,theTens,0,theUnits,7,totalHundreds,0,"
                               "totalTens,0,totalUnits,0,theTrackString,[Unknown Track Name],"
                               "theArtistString,[Unknown Artist])")});
}

// The fader's value is in hundredths of a percent: -125 is shown as the minus sign with 1, 2 and
// 5, that is 1.25 %, and 1000 lights the separate picture of the leading 1 in front of 0.00.
TEST_F(DeckDisplays, TheTempoShowsSignAndPercentAndFollowsTheFader) {
    struct Case {
        int value;
        const char* sign;
        bool ten;
        int units, tenths, hundredths;
    };
    for (const Case& c :
         {Case{1000, "pitchshiftplus", true, 0, 0, 0}, Case{-1000, "pitchshiftminus", true, 0, 0, 0},
          Case{-125, "pitchshiftminus", false, 1, 2, 5}, Case{7, "pitchshiftplus", false, 0, 0, 7},
          Case{0, "pitchshiftneither", false, 0, 0, 0}}) {
        Fader().AutoSetPosition1000To1000(c.value); // the fader's move has the deck redraw
        // No track is loaded, so the BPM script that follows the tempo carries -1 for both values.
        EXPECT_EQ(TakeCalls(),
                  (QStringList{QStringLiteral("c:DrawTempo(inPlayer,1,inTempo,%1)").arg(c.value),
                               QStringLiteral("c:DrawBPM(inPlayer,1,inBPM,-1,inShiftedBPM,-1)")}));
        EXPECT_TRUE(Shows(Deck(), c.sign, {141, 62})) << c.value;
        EXPECT_TRUE(Shows(Deck(), c.ten ? "pitchshift1" : "pitchshiftnot1", {152, 60})) << c.value;
        EXPECT_TRUE(Shows(Deck(), Small(c.units), {156, 60})) << c.value;
        EXPECT_TRUE(Shows(Deck(), VerySmall(c.tenths), {167, 62})) << c.value;
        EXPECT_TRUE(Shows(Deck(), VerySmall(c.hundredths), {176, 62})) << c.value;
    }
}

// The shifted value is what the pictures show: 120 with the fader at 500, or +5 %, reads 126.00.
// Whether it fits is decided on that value too, so 909.1 is blanked at +10 % although it would fit
// unshifted.
TEST_F(DeckDisplays, TheBPMShowsTheShiftedValueAndBlanksWhatHasNoThreeDigitForm) {
    const QPoint places[] = {{217, 60}, {227, 60}, {237, 60}, {248, 62}, {257, 62}};
    struct Case {
        double bpm;
        int fader;
        std::array<int, 5> digits; // 10 blank
        bool pointLit;
        QString sent;
    };
    // The sent text is matched in part, so a case can give just the beginning of a number. The
    // single-precision numbers nearest to 999.99 and 909.1 lie slightly below them, which agrees
    // with the 999.98 and 909.09 expected here.
    const Case cases[] = {
        {120, 500, {1, 2, 6, 0, 0}, true, QStringLiteral("inBPM,120,inShiftedBPM,126")},
        {87.456, 0, {10, 8, 7, 4, 6}, true, QStringLiteral("inBPM,87.456")},
        {9.5, 0, {10, 10, 9, 5, 0}, true, QStringLiteral("inBPM,9.5")},
        {999.99, 0, {9, 9, 9, 9, 9}, true, QStringLiteral("inBPM,999.98")},
        {0, 0, {10, 10, 10, 10, 10}, false, QStringLiteral("inBPM,0,inShiftedBPM,0")},
        {1000, 0, {10, 10, 10, 10, 10}, false, QStringLiteral("inBPM,1000,inShiftedBPM,1000")},
        {909.1, 1000, {10, 10, 10, 10, 10}, false, QStringLiteral("inBPM,909.09")}, // 1000.01 once shifted
    };
    for (const Case& c : cases) {
        Load(1, 1, 1, 10, 215, c.bpm);
        Fader().AutoSetPosition1000To1000(c.fader);
        // Moving the fader makes the deck draw and send as well, so the log is emptied after the
        // move; otherwise more than the one script of DrawBPM would be counted.
        TakeCalls();
        Deck().DrawBPM();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(Shows(Deck(), i < 3 ? Small(c.digits[i]) : VerySmall(c.digits[i]), places[i]))
                << c.bpm << " position " << i;
        // The decimal point is part of the read-out: the pixel is white with a number and dark
        // grey when the digits are blank.
        EXPECT_EQ(Deck().Surface().pixel(246, 72), c.pointLit ? qRgb(255, 255, 255) : qRgb(38, 38, 38))
            << c.bpm;
        const QStringList sent = TakeCalls();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].contains(c.sent)) << sent[0].toStdString();
    }
}

TEST_F(DeckDisplays, ALockedDeckDrawsNoBPMAndSendsMinusOne) {
    Load(1, 1, 1, 10, 215, 120);
    Deck().props.LockedWhilstLoading = true;
    const QImage before = Deck().Surface();
    TakeCalls();
    Deck().DrawBPM();
    EXPECT_EQ(Deck().Surface(), before);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("c:DrawBPM(inPlayer,1,inBPM,-1,inShiftedBPM,-1)")});
}

TEST_F(DeckDisplays, LightsAndReadOutsInTheFullMinimisedAndHiddenLayouts) {
    // A reference, so the later changes to minimised and hidden act on the same device that the
    // deck's draws look at.
    auto& pair = rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 1);
    Deck().props.IsCued = true;
    Deck().props.PitchLockOn = true;
    Deck().props.TimeMode = 2;
    Deck().props.PlayMode = 3;
    Deck().DrawCueLED();
    Deck().DrawPlayLED();
    Deck().DrawPitchLockLED();
    Deck().DrawTimeMode();
    Deck().DrawPlayMode();
    EXPECT_TRUE(Shows(Deck(), "redledon", {303, 107}));
    EXPECT_TRUE(Shows(Deck(), "ledoff", {367, 107}));
    EXPECT_TRUE(Shows(Deck(), "greenledon", {366, 16}));
    // Mode 2 lights two pictures of the four, the second dot and the elapsed sign; play mode 3
    // lights the last of its row.
    const char* time[] = {"tdotoff", "remainoff", "tdoton", "elapsedon"};
    const int timeX[] = {214, 220, 244, 250};
    const char* play[] = {"singleoff", "contoff", "loopoff", "nexton"};
    const int playX[] = {129, 150, 167, 184};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Shows(Deck(), time[i], {timeX[i], 12})) << i;
        EXPECT_TRUE(Shows(Deck(), play[i], {playX[i], 12})) << i;
    }
    EXPECT_EQ(TakeCalls(), (QStringList{QStringLiteral("c:SetCueLight(inPlayer,1,inState,true)"),
                                        QStringLiteral("c:SetPlayLight(inPlayer,1,inState,false)"),
                                        QStringLiteral("c:SetPitchLockLight(inPlayer,1,inState,true)"),
                                        QStringLiteral("c:SetTimeModeIndicator(inPlayer,1,inTimeMode,2)"),
                                        QStringLiteral("c:SetPlayModeIndicator(inPlayer,1,inPlayMode,3)")}));

    pair.minimised = true;
    // A paused deck's play light follows the flash flag, so it is lit here though the deck is not
    // playing.
    Deck().props.IsPaused = true;
    Deck().props.PlayPauseLEDFlashOn = true;
    const QImage full = Deck().Surface();
    Deck().DrawPlayLED();
    Deck().DrawCueLED();
    Deck().DrawPitchLockLED();
    Deck().DrawTimeMode();
    EXPECT_TRUE(Shows(Deck(), "greenledon", {433, 4}));
    EXPECT_TRUE(Shows(Deck(), "redledon", {394, 4}));
    // The region ends left of the minimised cue and play lights at x 394 and 433. It therefore
    // stays the same only if the time mode and the pitch lock light paint nothing at their
    // full-layout places.
    EXPECT_EQ(Deck().Surface().copy(0, 0, 380, 120), full.copy(0, 0, 380, 120))
        << "no read-out while minimised";
    // Four draws, four scripts: the controllers are told the state even where the deck paints
    // nothing.
    EXPECT_EQ(TakeCalls().size(), 4);

    pair.hidden = true;
    // With the preference off, the pitch lock light has a third picture, leddisabled, which is
    // checked once the deck is back in its full layout; the script still just says false.
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    Deck().props.PitchLockOn = false;
    const QImage minimised = Deck().Surface();
    Deck().DrawPlayLED();
    Deck().DrawPitchLockLED();
    EXPECT_EQ(Deck().Surface(), minimised);
    EXPECT_EQ(TakeCalls(), (QStringList{QStringLiteral("c:SetPlayLight(inPlayer,1,inState,true)"),
                                        QStringLiteral("c:SetPitchLockLight(inPlayer,1,inState,false)")}));
    pair.hidden = false;
    pair.minimised = false;
    Deck().DrawPitchLockLED();
    EXPECT_TRUE(Shows(Deck(), "leddisabled", {366, 16}));
}

} // namespace
