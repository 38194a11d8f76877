// The mixer's knobs on the test rack, driven by mouse events and checked by their surface
// pixels and by what they ask of the audio environment.
#include "SkinTable.h"
#include "controls/MixerControlsFixture.h"
#include "controls/SkinPictures.h"
#include "controls/TwisterChannelLowMidHi.h"
#include "controls/TwisterCue.h"
#include "controls/TwisterGain.h"
#include "support/qt/MouseEvents.h"

namespace {

// The middle of the hit circle, (27, 23) by the points tested below.
constexpr QPoint kCentre{Twister::kHitX, Twister::kHitY};

struct MixerKnobs : MixerControls {
    TwisterGain& gain = Control<TwisterGain>("ChannelGain", 2);

    // Clicks (press and release) at `at`.
    void Click(Twister& knob, QPoint at) { SendDrag(knob, at, {}); }
    // Moves the clock on by whole ticks.
    void AdvanceTicks(double ticks) { clock.AdvanceUs(int64_t(std::ceil(ticks * 1e6 / 60))); }
};

// A new QImage holds undefined pixels until it is filled. The format matters too, since Qt's
// comparison of images treats different formats as unequal.
QImage Blank(int width, int height) {
    QImage blank(width, height, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

int PixelsOf(const Twister& knob, QRgb colour) {
    const QImage& surface = knob.Surface();
    int count = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            count += surface.pixel(x, y) == colour;
    return count;
}

// The circle has a radius of 15 and includes its edge: (36, 35) is 9 across and 12 down, exactly
// 15 away, while (37, 35) is about 15.6 away.
TEST_F(MixerKnobs, APressCountsOnlyInsideTheHitCircle) {
    const std::pair<QPoint, bool> cases[] = {
        {kCentre, true},  {{42, 23}, true},  {{43, 23}, false}, {{27, 8}, true},   {{27, 7}, false},
        {{36, 35}, true}, {{37, 35}, false}, {{0, 0}, false},   {{53, 45}, false},
    };
    for (const auto& [at, taken] : cases) {
        SendMouse(gain, QEvent::MouseButtonPress, at);
        EXPECT_EQ(gain.MovingTwister, taken) << at.x() << "," << at.y();
        SendMouse(gain, QEvent::MouseButtonRelease, at);
        // Past the double-click interval, so that no press pairs up with the one before it and
        // resets the knob.
        AdvanceTicks(gain.DoubleClickTime + 1);
    }
    EXPECT_EQ(gain.Angle, 0);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(MixerKnobs, DraggingTurnsTwoDegreesAPixelAndStopsQuietlyAtTheLimits) {
    SendMouse(gain, QEvent::MouseButtonPress, kCentre);
    SendMouse(gain, QEvent::MouseMove, {27, 22});
    EXPECT_EQ(gain.Angle, 2);
    SendMouse(gain, QEvent::MouseMove, {40, 22}); // sideways only
    EXPECT_EQ(gain.Angle, 2);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("SetChannelGain 2")});

    // Another 80 pixels up would make 2 + 160 = 162 degrees, held at 160. A frame covers 5 degrees
    // and 36 is the middle one, so this is frame 36 + 32 = 68.
    SendMouse(gain, QEvent::MouseMove, {27, -58});
    EXPECT_EQ(gain.Angle, 160);
    EXPECT_EQ(gain.lastImageNo, 68);
    EXPECT_EQ(TakeCalls().size(), 1);
    const QImage atLimit = gain.Surface();
    // Pushing on against the limit must neither redraw the knob nor ask for the gain again.
    for (const int y : {-59, -100})
        SendMouse(gain, QEvent::MouseMove, {27, y});
    EXPECT_EQ(gain.Angle, 160);
    EXPECT_EQ(gain.Surface(), atLimit);
    EXPECT_EQ(TakeCalls(), QStringList{});
    SendMouse(gain, QEvent::MouseMove, {27, 200}); // all the way down
    EXPECT_EQ(gain.Angle, -160);
    EXPECT_EQ(gain.lastImageNo, 4);
    SendMouse(gain, QEvent::MouseButtonRelease, {27, 200});
}

TEST_F(MixerKnobs, ADoubleClickWithinTheIntervalAndFivePixelsResets) {
    struct Case {
        const char* what;
        QPoint second;
        double ticksApart; // in double-click intervals, plus ticks
        double extraTicks;
        bool resets;
    };
    // Both limits are inclusive, and the axes are tested separately: 5 across and 5 down is about
    // 7 pixels away in a straight line and still counts.
    const Case cases[] = {
        {"same place at once", kCentre, 0, 0, true},
        {"5 pixels on both axes at the interval", kCentre + QPoint(5, -5), 1, 0, true},
        {"6 pixels across", kCentre + QPoint(6, 0), 0, 0, false},
        {"6 pixels down", kCentre + QPoint(0, 6), 0, 0, false},
        {"a tick after the interval", kCentre, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Turns the knob to 160, its upper limit, so that a reset to 0 can be told from a click
        // that did nothing.
        gain.AutoSetTwister(1.0, false);
        AdvanceTicks(gain.DoubleClickTime + 1); // no earlier click counts
        Click(gain, kCentre);
        AdvanceTicks(c.ticksApart * gain.DoubleClickTime + c.extraTicks);
        TakeCalls();
        Click(gain, c.second);
        EXPECT_EQ(gain.Angle, c.resets ? 0 : 160) << c.what;
        EXPECT_EQ(TakeCalls(), c.resets ? QStringList{QStringLiteral("SetChannelGain 2")} : QStringList{})
            << c.what;
    }
}

TEST_F(MixerKnobs, AThirdQuickClickIsComparedWithTheFirst) {
    // The clock stands still throughout this test, so only the distance between clicks decides.
    Click(gain, kCentre);
    Click(gain, kCentre + QPoint(5, 0));
    EXPECT_EQ(gain.lastClickX, kCentre.x()); // a double click leaves the stored click
    // The second click has just reset the knob to 0; without this turn the last expectation would
    // hold even if the third click did nothing.
    gain.AutoSetTwister(1.0, false);
    Click(gain, kCentre - QPoint(5, 0)); // 10 pixels from the second, 5 from the first
    EXPECT_EQ(gain.Angle, 0);
}

TEST_F(MixerKnobs, TheDesktopsDoubleClickEventIsAPress) {
    // With false the turn is not reported: the one call expected at the end belongs to the reset.
    gain.AutoSetTwister(0, false);
    SendMouse(gain, QEvent::MouseButtonPress, kCentre);
    SendMouse(gain, QEvent::MouseButtonRelease, kCentre);
    // Qt sends this event in place of the second press, so a knob that ignored it would miss half
    // of the quick clicks.
    SendMouse(gain, QEvent::MouseButtonDblClick, kCentre);
    EXPECT_TRUE(gain.MovingTwister);
    SendMouse(gain, QEvent::MouseButtonRelease, kCentre);
    EXPECT_EQ(gain.Angle, 0);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("SetChannelGain 2")});
}

TEST_F(MixerKnobs, TheGainKnobIsAlwaysBlueTheOthersGreyOnOrOff) {
    using namespace SkinTable;
    struct Case {
        const char* name;
        int index;
        bool active;
        QRgb pointer;
    };
    const Case cases[] = {
        {"ChannelGain", 1, true, kKnobPointerBlue},      {"ChannelGain", 1, false, kKnobPointerBlue},
        {"ChannelLow", 3, true, kKnobPointerGrey},       {"ChannelLow", 3, false, kKnobPointerInactive},
        {"CueLevelTwister", -1, true, kKnobPointerGrey}, {"CueLevelTwister", -1, false, kKnobPointerInactive},
    };
    for (const Case& c : cases) {
        Twister& knob = Control<Twister>(c.name, c.index);
        knob.TwisterIsActive = c.active;
        // Setting the flag directly changes no pixels, so the knob has to be drawn again before
        // they are counted.
        knob.Refresh();
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(c.active);
        EXPECT_GT(PixelsOf(knob, c.pointer), 0) << qPrintable(what);
        // Finding the right colour is not enough: a pointer drawn over an old one would leave
        // pixels of both.
        for (const QRgb other : {kKnobPointerBlue, kKnobPointerGrey, kKnobPointerInactive})
            if (other != c.pointer) {
                EXPECT_EQ(PixelsOf(knob, other), 0) << qPrintable(what);
            }
    }
}

TEST_F(MixerKnobs, TheFrameIsDrawnAtOnceOnlyWhenItChanges) {
    // The frame for 0 degrees, drawn where the frames go.
    const QImage& centre = ModGraphics::BlueTwisterArr[36];
    // The frame's place is counted up from the bottom of the control, and its size comes from the
    // picture itself.
    const QRect frame(Twister::kFrameX, gain.height() - Twister::kFrameAbove, centre.width(),
                      centre.height());
    EXPECT_EQ(frame.topLeft(), QPoint(15, 6));
    EXPECT_EQ(gain.lastImageNo, 36);
    const QImage before = gain.Surface();
    // Negative amounts turn the knob up, as dragging towards smaller y does. The frame is rounded
    // to the nearest 5 degrees: 2 / 5 = 0.4 stays on 36, 4 / 5 = 0.8 goes to 37.
    gain.AutoMoveTwisterByAmount(-1); // 2 degrees: still frame 36
    EXPECT_EQ(gain.Surface(), before);
    gain.AutoMoveTwisterByAmount(-1); // 4 degrees: frame 37
    EXPECT_NE(gain.Surface().copy(frame), before.copy(frame));
    EXPECT_EQ(gain.lastImageNo, 37);
}

// While the deck stutters one turn makes two calls, the stutter gain and then the channel gain;
// otherwise it makes only the second.
TEST_F(MixerKnobs, TheGainKnobSetsTheStutterGainFirstWhileTheDeckStutters) {
    rack.Deck(2).props.IsStuttering = true;
    gain.AutoMoveTwisterByAmount(-1);
    rack.Deck(2).props.IsStuttering = false;
    gain.AutoMoveTwisterByAmount(-1);
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetStutterGain 2"), QStringLiteral("SetChannelGain 2"),
                           QStringLiteral("SetChannelGain 2")}));
    // The 320 degrees between the limits span 512, which is 1.6 a degree, and the fraction is
    // dropped.
    EXPECT_EQ(gain.knobVal0to512(), 262); // 4 degrees up: 256 + 6.4
}

TEST_F(MixerKnobs, TheGainKnobDoesNothingWithoutARackOrOutsideTheDecks) {
    TwisterGain loose;
    loose.SetControl(QStringLiteral("ChannelGain"), 5);
    loose.resize(54, 46);
    loose.Event_Open();
    loose.AutoMoveTwisterByAmount(-1);
    rack.Close();
    gain.AutoMoveTwisterByAmount(-1);
    // The knob itself still turns without a rack; only the request to the environment is left out.
    EXPECT_EQ(gain.Angle, 2);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(MixerKnobs, DoubleClickingTheCueKnobPutsItFullUpAndRecomputesEveryVolume) {
    auto& cue = Control<TwisterCue>("CueLevelTwister");
    EXPECT_EQ(cue.knobVal0to255(), 255);
    // Moves the knob away from full, where it opens, so that the double click has something to
    // change.
    cue.AutoSetPosition0To255(10);
    TakeCalls();
    Click(cue, kCentre);
    Click(cue, kCentre);
    // A double click takes this knob to its upper limit, where the gain knob goes to its middle.
    EXPECT_EQ(cue.Angle, 160);
    EXPECT_EQ(cue.knobVal0to255(), 255);
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetAllStutterVolumes"), QStringLiteral("SetAllChannelVolumes")}));
}

TEST_F(MixerKnobs, TheEnvironmentFindsTheKnobsOnTheRack) {
    Rack& found = ModPrefs::CheckedRack();
    gain.AutoSetPosition0ToN(512, 512);
    EXPECT_EQ(found.Checked<RackKnob>(RackControls::ChannelGain, 2).knobVal0to512(), 512);
    EXPECT_EQ(found.Checked<RackKnob>(RackControls::CueLevelTwister).knobVal0to255(), 255);
    // This knob was not touched and reads the middle of its scale.
    EXPECT_EQ(found.Checked<RackKnob>(RackControls::ChannelMid, 4).knobVal0to512(), 256);
}

// The EQ band base: two labelled backdrops, the one for the deck's track shown.
struct EqKnob : MixerKnobs {
    TwisterChannelLowMidHi& knob = Control<TwisterChannelLowMidHi>("ChannelLow", 2);
};

TEST_F(EqKnob, RangeLabelsGoAtTheirPlacesAndUnknownValuesDrawNothing) {
    struct Case {
        int attenuation, gain;
        bool active;
        const char* left;  // picture at (0, 33), or none
        const char* right; // picture at (27, 33), or none
    };
    const Case cases[] = {
        {-20, 6, true, "eqtwister_on_minus20", "eqtwister_on_plus6"},
        {-3, 12, true, "eqtwister_on_minus3", "eqtwister_on_plus12"},
        {-4, 4, false, "eqtwister_off_minus4", "eqtwister_off_plus4"},
        {-5, 6, true, nullptr, "eqtwister_on_plus6"},
        {-20, 5, true, "eqtwister_on_minus20", nullptr},
    };
    for (const Case& c : cases) {
        // The qualified name calls the base class's version even if the knob's own class overrides
        // it. Running it for each case also clears the labels of the case before.
        knob.TwisterChannelLowMidHi::RecreateBackgroundImages(); // blank, without the band's pictures
        QImage& backdrop = knob.UnprotectedBackgroundImage;
        ASSERT_EQ(backdrop.size(), QSize(54, 46));
        {
            // The painter lives in a scope of its own, so it has finished with the image before
            // the pixels are read.
            QPainter g(&backdrop);
            knob.DrawEQRangeValues(g, c.attenuation, c.gain, c.active);
        }
        // A value without a picture must leave its 27 by 8 place transparent, and must not keep
        // the label beside it from being drawn: -5 with 6 still shows the right one.
        const auto expected = [](const char* name) {
            return name ? SkinPictures::Named(QString::fromLatin1(name)) : Blank(27, 8);
        };
        EXPECT_EQ(backdrop.copy(0, 33, 27, 8), expected(c.left)) << c.attenuation;
        EXPECT_EQ(backdrop.copy(27, 33, 27, 8), expected(c.right)) << c.gain;
        EXPECT_EQ(backdrop.copy(0, 0, 54, 33), Blank(54, 33)) << "above the labels";
    }
}

TEST_F(EqKnob, ANewTrackShowsTheBackdropForItsProtectionAndTheFrameOverIt) {
    // Plain colours in place of the real backdrops, so that a single pixel tells which of the two
    // is shown.
    knob.UnprotectedBackgroundImage.fill(qRgb(200, 0, 0));
    knob.ProtectedBackgroundImage.fill(qRgb(0, 200, 0));
    // Going back to true at the end covers the change in both directions.
    for (const bool isProtected : {true, false, true}) {
        ModAmbiro::Ambiro->MovieIsAProtectedAAC[2] = isProtected;
        knob.CurrentMovieHasChanged();
        const QRgb backdrop = isProtected ? qRgb(0, 200, 0) : qRgb(200, 0, 0);
        // Opposite corners, both outside the knob's frame, show that the backdrop fills the whole
        // control.
        EXPECT_EQ(knob.Surface().pixel(0, 0), backdrop);
        EXPECT_EQ(knob.Surface().pixel(53, 45), backdrop);
        EXPECT_GT(PixelsOf(knob, SkinTable::kKnobPointerGrey), 0) << "the frame is drawn again";
    }
    EXPECT_EQ(TakeCalls(), QStringList{});
}

} // namespace
