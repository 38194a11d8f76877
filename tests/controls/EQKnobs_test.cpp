// The mixer's twelve EQ knobs on the test rack: the amounts they send for their angles and
// range preferences, and their two backdrops, checked by pixel probes where each picture goes.
#include "SkinTable.h"
#include "controls/MixerControlsFixture.h"
#include "controls/SkinPictures.h"
#include "controls/TwisterChannelHi.h"
#include "controls/TwisterChannelLow.h"
#include "controls/TwisterChannelMid.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/general/AppGeneralPrefsNeighbours.h"
#include "support/qt/MouseEvents.h"

namespace {

// The six range preferences, put back after the test.
struct SavedEQRanges {
    std::array<int*, 6> prefs{&ModPrefs::PrefsEQLowRangeAttenuation, &ModPrefs::PrefsEQLowRangeGain,
                              &ModPrefs::PrefsEQMidRangeAttenuation, &ModPrefs::PrefsEQMidRangeGain,
                              &ModPrefs::PrefsEQHiRangeAttenuation,  &ModPrefs::PrefsEQHiRangeGain};
    // Entry i holds the value of the preference at entry i of the pointers, so both arrays must
    // keep the same length and order.
    std::array<int, 6> values{};
    SavedEQRanges() {
        for (size_t i = 0; i < prefs.size(); ++i)
            values[i] = *prefs[i];
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so changed ranges
    // do not reach later tests.
    ~SavedEQRanges() {
        for (size_t i = 0; i < prefs.size(); ++i)
            *prefs[i] = values[i];
    }
};

// A band as the tests address it: its knob name, its preferences and its environment call.
struct Band {
    const char* knob;
    // Pointers and not values, so a test writes the very preference that the knob reads.
    int* attenuation;
    int* gain;
    const char* call;
};

// The tests loop over this table, so each row must pair a knob with its own two preferences and
// its own call. A mixed-up row would test one band against another's range.
const Band kBands[] = {
    {"ChannelLow", &ModPrefs::PrefsEQLowRangeAttenuation, &ModPrefs::PrefsEQLowRangeGain, "SetEQBass"},
    {"ChannelMid", &ModPrefs::PrefsEQMidRangeAttenuation, &ModPrefs::PrefsEQMidRangeGain, "SetEQMid"},
    {"ChannelHi", &ModPrefs::PrefsEQHiRangeAttenuation, &ModPrefs::PrefsEQHiRangeGain, "SetEQTreble"},
};

// The ranges are saved when the fixture is built, before the test body can change them.
struct EQKnobs : MixerControls {
    SavedEQRanges ranges;
    // The cast is unchecked and relies on the base fixture having put a RecordingEnvironment in
    // place, which happens before this member is set. A test that replaced the environment would
    // leave this reference dangling.
    RecordingEnvironment& env = static_cast<RecordingEnvironment&>(*ModAmbiro::Ambiro);

    TwisterChannelLowMidHi& Knob(const char* name, int deck) {
        return Control<TwisterChannelLowMidHi>(name, deck);
    }
    // Every range preference at values no case uses, so a band reading another's shows.
    static void SetEveryRange(int attenuation, int gain) {
        for (const Band& band : kBands) {
            *band.attenuation = attenuation;
            *band.gain = gain;
        }
    }
    // Empties the list as it reads it, so every comparison covers only what was sent since the
    // last one.
    std::vector<RecordingEnvironment::EQAmount> TakeAmounts() { return std::exchange(env.eqAmounts, {}); }
};

TEST_F(EQKnobs, EachBandSendsItsAmountForTheAngleAndItsOwnRange) {
    struct Case {
        int attenuation, gain; // dB
        double angle;          // degrees
        double amount;         // dB / 20, compared in single precision
    };
    // The amount is the angle's share of 160 degrees times the range of that side, divided by 20.
    // At -80 degrees with -20 dB that is half of -20, so -10 dB and -0.5; at 120 degrees with +9
    // dB it is 6.75 dB and 0.3375. Negative angles use the attenuation and positive ones the gain.
    const Case cases[] = {
        {-20, 6, -160, -1.0}, {-20, 6, -80, -0.5}, {-20, 6, 0, 0},         {-20, 6, 80, 0.15},
        {-20, 6, 160, 0.3},   {-20, 12, 40, 0.15}, {-3, 12, -40, -0.0375}, {-9, 9, 120, 0.3375},
    };
    // Knobs of an empty deck send nothing, so the deck has to count as loaded before any amount
    // can be recorded.
    env.loaded[3] = true;
    for (const Band& band : kBands)
        for (const Case& c : cases) {
            // Resets all three bands before setting the one under test. If that band read
            // another's gain, 160 degrees would give 4 / 20 = 0.2 instead of 0.3.
            SetEveryRange(-15, 4);
            *band.attenuation = c.attenuation;
            *band.gain = c.gain;
            TwisterChannelLowMidHi& knob = Knob(band.knob, 3);
            // Writing the angle moves nothing by itself; the action is run by hand to send the
            // amount.
            knob.Angle = c.angle;
            knob.MovedAction();
            // Comparing the whole list also catches a second call or one for another deck. The
            // cast rounds the expected amount the way the recorded one is rounded, as 0.15 differs
            // between float and double.
            EXPECT_EQ(TakeAmounts(), (std::vector<RecordingEnvironment::EQAmount>{
                                         {QString::fromLatin1(band.call), 3, float(c.amount)}}))
                << band.knob << " at " << c.angle << " degrees, " << c.attenuation << "/+" << c.gain << " dB";
        }
}

TEST_F(EQKnobs, AKnobOfADeckWithoutATrackTurnsAndIsDrawnButSendsNothing) {
    for (const Band& band : kBands) {
        TwisterChannelLowMidHi& knob = Knob(band.knob, 2);
        // A QImage copy keeps its pixels when the original is painted on later, so this stays a
        // picture of the knob before the turn.
        const QImage before = knob.Surface();
        // Each unit of the move is two degrees and a negative amount turns the knob up, towards
        // positive angles.
        knob.AutoMoveTwisterByAmount(-20); // 40 degrees up
        EXPECT_EQ(knob.Angle, 40) << band.knob;
        EXPECT_NE(knob.Surface(), before) << band.knob;
    }
    EXPECT_TRUE(TakeAmounts().empty());
    env.loaded[2] = true; // the neighbour deck's knobs stay with their own deck
    Knob("ChannelHi", 1).AutoMoveTwisterByAmount(-20);
    EXPECT_TRUE(TakeAmounts().empty());
}

TEST_F(EQKnobs, AfterARangeChangeAnOffCentreKnobSendsTheNewAmountAtTheSameAngle) {
    SetEveryRange(-20, 6);
    env.loaded[4] = true;
    TwisterChannelLowMidHi& knob = Knob("ChannelMid", 4);
    knob.AutoMoveTwisterByAmount(-40); // 80 degrees
    // Half of the 160 degrees at +6 dB is 3 dB, hence 0.15. Taking the list here also leaves it
    // empty for the check after the range change.
    ASSERT_EQ(TakeAmounts(),
              (std::vector<RecordingEnvironment::EQAmount>{{QStringLiteral("SetEQMid"), 4, 0.15f}}));
    // Doubling the gain doubles the amount at the same angle: half of 12 dB is 6 dB, hence 0.3.
    ModPrefs::PrefsEQMidRangeGain = 12;
    // What the general preferences do for each knob after a range change, through its roles.
    AppGeneralPrefsNeighbours neighbours;
    neighbours.RecreateEQKnobBackgroundImages(RackControls::ChannelMid, 4);
    // Makes sure the knob reads as off centre on the 0 to 255 scale before its action is run.
    ASSERT_NE(neighbours.EQKnobVal0to255(RackControls::ChannelMid, 4), 128);
    neighbours.EQKnobMovedAction(RackControls::ChannelMid, 4);
    // The action has to resend the amount without turning the knob.
    EXPECT_EQ(knob.Angle, 80);
    EXPECT_EQ(TakeAmounts(),
              (std::vector<RecordingEnvironment::EQAmount>{{QStringLiteral("SetEQMid"), 4, 0.3f}}));
}

// Whether `picture` lies in `image` with its top-left corner at `at`: every opaque pixel of
// the picture is there (soft edges depend on what lay beneath).
::testing::AssertionResult Holds(const QImage& image, const QString& picture, QPoint at) {
    // The picture must fit into the image at the given place, as no bounds are checked in the
    // loops.
    const QImage source = SkinPictures::Named(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int opaque = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(source.pixel(x, y)) != 255)
                continue;
            ++opaque;
            if (image.pixel(at + QPoint(x, y)) != source.pixel(x, y))
                return ::testing::AssertionFailure() << qPrintable(picture) << " is not at (" << at.x()
                                                     << ", " << at.y() << "): pixel " << x << ", " << y;
        }
    // A picture without opaque pixels would otherwise pass anywhere.
    if (opaque == 0)
        return ::testing::AssertionFailure() << qPrintable(picture) << " has no opaque pixel to look for";
    return ::testing::AssertionSuccess();
}

// Whether `image` shows the knob back alone in `area` (no label drawn there).
::testing::AssertionResult BackOnly(const QImage& image, const QString& back, const QRect& area) {
    // Image equality includes the pixel format. Only the expected picture is converted, so the
    // image passed in must already be premultiplied ARGB.
    const QImage expected = SkinPictures::Named(back).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.copy(area) == expected.copy(area))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "something over " << qPrintable(back) << " at (" << area.x() << ", " << area.y() << ")";
}

// Whether the knob's surface shows `backdrop` left of where its frame is drawn.
bool ShowsBackdrop(const Twister& knob, const QImage& backdrop) {
    // Only the columns from 0 up to the frame's left edge are compared, since the frame covers the
    // backdrop further right. As the check reads the surface, it tells whether the knob was
    // redrawn and not just given a new backdrop.
    const QRect left(0, 0, Twister::kFrameX, knob.height());
    return knob.Surface().copy(left) == backdrop.copy(left);
}

// The frames' pointer colour a knob shows.
bool ShowsPointer(const Twister& knob, QRgb colour) {
    // One pixel of exactly this colour anywhere is enough, so the answer is about the pointer only
    // as long as the backdrop does not contain the same colour.
    const QImage& surface = knob.Surface();
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (surface.pixel(x, y) == colour)
                return true;
    return false;
}

// The two range fields share the 54-pixel width in halves of 27 and fill rows 33 to 40, directly
// below the plain back and above the band label at row 41.
const QRect kAttenuationArea{0, 33, 27, 8};
const QRect kGainArea{27, 33, 27, 8};

TEST_F(EQKnobs, BothBackdropsCarryTheirBackBandLabelAndRangeLabelsWhereListed) {
    struct Case {
        const char* knob;
        int attenuation, gain;
        const char* bandLabel;
        const char* protectedBack;
        const char* protectedBandLabel;
        const char* protectedStyle;
    };
    // Between them the rows cover both labels present, both missing and only the attenuation's
    // present. The protected look uses the "off" pictures for the mid band alone; the low and high
    // bands keep the "on" ones.
    const Case cases[] = {
        {"ChannelLow", -20, 6, "eqtwister_on_low", "eqtwister_on_back", "eqtwister_on_low", "on"},
        {"ChannelMid", -3, 12, "eqtwister_on_mid", "eqtwister_off_back", "eqtwister_off_mid", "off"},
        {"ChannelHi", -12, 9, "eqtwister_on_hi", "eqtwister_on_back", "eqtwister_on_hi", "on"},
        {"ChannelMid", -5, 7, "eqtwister_on_mid", "eqtwister_off_back", "eqtwister_off_mid",
         "off"}, // no labels
        {"ChannelLow", -18, 5, "eqtwister_on_low", "eqtwister_on_back", "eqtwister_on_low", "on"},
    };
    const QString onBack = QStringLiteral("eqtwister_on_back");
    for (const Case& c : cases) {
        SetEveryRange(c.attenuation, c.gain);
        TwisterChannelLowMidHi& knob = Knob(c.knob, 1);
        // The preferences were written directly, so the backdrops have to be rebuilt before they
        // can show the new range.
        knob.RecreateBackgroundImages();
        const QString what =
            QStringLiteral("%1 %2/+%3").arg(QLatin1String(c.knob)).arg(c.attenuation).arg(c.gain);
        const QImage& ordinary = knob.UnprotectedBackgroundImage;
        const QImage& protectedLook = knob.ProtectedBackgroundImage;
        // A wrong size stops the test here, because the probes below read fixed coordinates up to
        // the last row and column.
        ASSERT_EQ(ordinary.size(), QSize(54, 46));
        ASSERT_EQ(protectedLook.size(), QSize(54, 46));
        EXPECT_TRUE(BackOnly(ordinary, onBack, {0, 0, 54, 33})) << qPrintable(what);
        EXPECT_TRUE(BackOnly(protectedLook, QString::fromLatin1(c.protectedBack), {0, 0, 54, 33}))
            << qPrintable(what);
        EXPECT_TRUE(Holds(ordinary, QString::fromLatin1(c.bandLabel), {0, 41})) << qPrintable(what);
        EXPECT_TRUE(Holds(protectedLook, QString::fromLatin1(c.protectedBandLabel), {0, 41}))
            << qPrintable(what);

        // These are the ranges that have a label picture. For -18/+5 the test looks for minus18 on
        // the left and expects bare back on the right, since 5 is not listed.
        const bool attenuationLabelled =
            QList<int>{-20, -18, -15, -12, -9, -6, -4, -3}.contains(c.attenuation);
        const bool gainLabelled = QList<int>{3, 4, 6, 9, 12}.contains(c.gain);
        if (attenuationLabelled)
            EXPECT_TRUE(Holds(ordinary, QStringLiteral("eqtwister_on_minus%1").arg(-c.attenuation), {0, 33}))
                << qPrintable(what);
        else
            EXPECT_TRUE(BackOnly(ordinary, onBack, kAttenuationArea)) << qPrintable(what);
        if (gainLabelled)
            EXPECT_TRUE(Holds(ordinary, QStringLiteral("eqtwister_on_plus%1").arg(c.gain), {27, 33}))
                << qPrintable(what);
        else
            EXPECT_TRUE(BackOnly(ordinary, onBack, kGainArea)) << qPrintable(what);
        // The protected range is -4 and +4 whatever the preferences.
        const QString style = QString::fromLatin1(c.protectedStyle);
        // The style is part of the picture's name, so the mid band looks for eqtwister_off_minus4
        // and the others for eqtwister_on_minus4.
        EXPECT_TRUE(Holds(protectedLook, QStringLiteral("eqtwister_%1_minus4").arg(style), {0, 33}))
            << qPrintable(what);
        EXPECT_TRUE(Holds(protectedLook, QStringLiteral("eqtwister_%1_plus4").arg(style), {27, 33}))
            << qPrintable(what);
        // The ordinary backdrop is up, with the frame over it.
        EXPECT_EQ(knob.Backdrop(), ordinary) << qPrintable(what);
        EXPECT_TRUE(ShowsBackdrop(knob, ordinary)) << qPrintable(what);
    }
}

TEST_F(EQKnobs, AProtectedTrackDimsTheMidKnobOnlyAndEmptyingTheDeckBringsItBack) {
    SetEveryRange(-20, 6);
    env.MovieIsAProtectedAAC[2] = true;
    // Setting the flag tells no knob, so each of the three is notified here.
    for (const Band& band : kBands)
        Knob(band.knob, 2).CurrentMovieHasChanged();
    auto& mid = Knob("ChannelMid", 2);
    EXPECT_FALSE(mid.TwisterIsActive);
    EXPECT_EQ(mid.Backdrop(), mid.ProtectedBackgroundImage);
    EXPECT_TRUE(ShowsBackdrop(mid, mid.ProtectedBackgroundImage));
    EXPECT_TRUE(ShowsPointer(mid, SkinTable::kKnobPointerInactive));
    EXPECT_FALSE(ShowsPointer(mid, SkinTable::kKnobPointerGrey));
    // These two take the protected backdrop as well but stay active, so their pointers keep the
    // ordinary grey. The backdrop alone therefore does not tell whether a knob is dimmed.
    for (const char* name : {"ChannelLow", "ChannelHi"}) {
        auto& knob = Knob(name, 2);
        EXPECT_TRUE(knob.TwisterIsActive) << name;
        EXPECT_EQ(knob.Backdrop(), knob.ProtectedBackgroundImage) << name;
        EXPECT_TRUE(ShowsBackdrop(knob, knob.ProtectedBackgroundImage)) << name;
        EXPECT_TRUE(ShowsPointer(knob, SkinTable::kKnobPointerGrey)) << name;
    }
    // A rebuild of the backdrops keeps the protected look up while the track stays.
    mid.RecreateBackgroundImages();
    EXPECT_EQ(mid.Backdrop(), mid.ProtectedBackgroundImage);

    // Emptying the deck: the environment clears the flag and tells the three knobs.
    env.RemoveMovie(2);
    // No knob is notified by the test itself this time; the change has to arrive through the
    // removal.
    EXPECT_TRUE(mid.TwisterIsActive);
    for (const Band& band : kBands) {
        auto& knob = Knob(band.knob, 2);
        EXPECT_EQ(knob.Backdrop(), knob.UnprotectedBackgroundImage) << band.knob;
        EXPECT_TRUE(ShowsBackdrop(knob, knob.UnprotectedBackgroundImage)) << band.knob;
        EXPECT_TRUE(ShowsPointer(knob, SkinTable::kKnobPointerGrey)) << band.knob;
    }
    EXPECT_FALSE(ShowsPointer(mid, SkinTable::kKnobPointerInactive));
}

TEST_F(EQKnobs, ADoubleClickCentresTheKnobAndSendsZero) {
    env.loaded[1] = true;
    auto& knob = Knob("ChannelLow", 1);
    knob.AutoMoveTwisterByAmount(40); // 80 degrees down
    // Drops the amount sent by the move above, so that only what the double click sends is
    // compared.
    TakeAmounts();
    const QPoint centre{Twister::kHitX, Twister::kHitY};
    // A drag without moves is a press and a release, so two at the same point make the double
    // click. The single amount expected below shows that the first click sends nothing.
    SendDrag(knob, centre, {});
    SendDrag(knob, centre, {});
    EXPECT_EQ(knob.Angle, 0);
    EXPECT_EQ(TakeAmounts(),
              (std::vector<RecordingEnvironment::EQAmount>{{QStringLiteral("SetEQBass"), 1, 0.0f}}));
}

} // namespace
