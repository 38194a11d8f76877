// The channels' cue switches on the test rack: clicks, the light by surface pixels, the
// controllers' lights, the environment's volume calls and the channel meter. What the cue
// channel carries is checked with the mixer's other controls on the virtual device.
#include "controls/ControlGrab.h"
#include "controls/CueSwitch.h"
#include "controls/MixerControlsFixture.h"
#include "controls/SkinPictures.h"
#include "controls/VUCanvas.h"
#include "support/qt/MouseEvents.h"

namespace {

// Puts the stutter volume call into the same list as the other recorded calls, so that its place
// among them can be compared.
class CueEnvironment : public RecordingEnvironment {
public:
    using RecordingEnvironment::RecordingEnvironment;
    void SetStutterVolume(int deck) override { calls << QStringLiteral("SetStutterVolume %1").arg(deck); }
};

// Whether the canvas shows every opaque pixel of the picture placed at `at` (parts outside
// the canvas are not seen).
::testing::AssertionResult Shows(const DrawnCanvas& canvas, const char* name, QPoint at) {
    // Asks for the picture by name, the way the tests refer to it, rather than reading it from the
    // switch.
    const QImage picture = SkinPictures::Named(QString::fromLatin1(name));
    int seen = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            // A partly transparent pixel is blended with whatever lies beneath, so only fully
            // opaque ones have a predictable colour. The bounds check also keeps the surface
            // lookup below within valid coordinates.
            if (qAlpha(picture.pixel(x, y)) != 255 || !canvas.Surface().rect().contains(p))
                continue;
            ++seen;
            if (canvas.Surface().pixel(p) != picture.pixel(x, y))
                return ::testing::AssertionFailure() << name << " not shown at pixel " << x << ", " << y;
        }
    // Without this, a picture that is fully transparent or lies wholly outside the canvas would
    // pass with nothing compared.
    if (seen == 0)
        return ::testing::AssertionFailure() << name << " has no opaque pixel on the canvas";
    return ::testing::AssertionSuccess();
}

// The members are built before the constructor body runs, so the rack already exists when the
// recording environment and controllers replace the global ones.
struct CueSwitches : ::testing::Test {
    CueSwitches() {
        ModAmbiro::Ambiro = std::make_unique<CueEnvironment>(calls);
        auto recorders = std::make_unique<RecordingControllers>();
        // Of the three controllers, c1 and c3 list SetMixerCueLight and c2 lists nothing. The
        // expected calls therefore show both that every listing controller is told, in order, and
        // that c2 is passed over.
        recorders->owned.push_back(std::make_unique<RecordingController>(
            QStringList{QStringLiteral("SetMixerCueLight")}, calls, QStringLiteral("c1")));
        recorders->owned.push_back(
            std::make_unique<RecordingController>(QStringList{}, calls, QStringLiteral("c2")));
        recorders->owned.push_back(std::make_unique<RecordingController>(
            QStringList{QStringLiteral("SetMixerCueLight")}, calls, QStringLiteral("c3")));
        // Starting from the standard set swaps the controllers alone and leaves the other
        // subsystems as they are.
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(recorders);
        Subsystems::Install(std::move(subsystems));
    }
    // The body runs before the members are destroyed, so the global recorders are replaced while
    // the call list they were given still exists.
    ~CueSwitches() override {
        Subsystems::Install(Subsystems::Standard());
        ModAmbiro::Ambiro.reset();
    }

    CueSwitch& Switch(int channel) {
        return rack.Control<CueSwitch>(QStringLiteral("ChannelCueSwitch"), channel);
    }
    VUCanvas& Meter(int channel) { return rack.Control<VUCanvas>(QStringLiteral("ChannelVU"), channel); }
    // Leaves an empty list behind, so each check sees only the calls made since the previous one.
    QStringList TakeCalls() { return std::exchange(calls, {}); }
    // A click as the window system delivers it; whether the switch took it.
    bool Click(CueSwitch& cue, QPoint at) {
        // The answer comes from comparing the deck's cue state before and after, so it reports a
        // real toggle and not merely an accepted event.
        const bool before = rack.Deck(cue.ControlIndex()).props.OutputIsCue;
        SendMouse(cue, QEvent::MouseButtonPress, at);
        SendMouse(cue, QEvent::MouseButtonRelease, at);
        return rack.Deck(cue.ControlIndex()).props.OutputIsCue != before;
    }

    // Declared before the rack, so it is built first and destroyed last.
    SteppedClock clock;
    QStringList calls;
    TestRack rack;
};

// The points lie on either side of the left and top edges: x 17 and y 9 are refused, x 18 with y
// 10 is taken. The two successful clicks turn cue on and then off again.
TEST_F(CueSwitches, OnlyAClickOnTheButtonOrBelowAndRightOfItToggles) {
    CueSwitch& cue = Switch(1);
    EXPECT_FALSE(Click(cue, {17, 20}));
    EXPECT_FALSE(Click(cue, {30, 9}));
    EXPECT_TRUE(TakeCalls().isEmpty());
    EXPECT_TRUE(Click(cue, {18, 10}));
    EXPECT_TRUE(Click(cue, {38, 30}));
}

TEST_F(CueSwitches, OnThenOffLightsTellsTheControllersAndClearsTheMeterOnlyWhenOff) {
    CueSwitch& cue = Switch(2);
    VUCanvas& meter = Meter(2);
    // Fills the meter first, since clearing an empty one could not be seen. The level of 99
    // checked below comes from this call.
    meter.VUScale(255);
    const QImage lit = meter.Surface();

    cue.ToggleChannelCue();
    SaveControlGrab(cue.Surface(), QStringLiteral("cueswitch-on-pressed"));
    EXPECT_TRUE(rack.Deck(2).props.OutputIsCue);
    EXPECT_TRUE(Shows(cue, "greenledon", {CueSwitch::kLightX, CueSwitch::kLightY}));
    // The order is part of the check: controllers first, then the channel volume, then the stutter
    // volume. Taking the list here leaves only the second toggle's calls for the next comparison.
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("c1:SetMixerCueLight(inPlayer,2,inState,true)"),
                           QStringLiteral("c3:SetMixerCueLight(inPlayer,2,inState,true)"),
                           QStringLiteral("SetChannelVolume 2"), QStringLiteral("SetStutterVolume 2")}));
    EXPECT_EQ(meter.Surface(), lit) << "the meter is left as it was";
    EXPECT_EQ(meter.peakLevel(), 99);

    cue.ToggleChannelCue();
    EXPECT_FALSE(rack.Deck(2).props.OutputIsCue);
    EXPECT_TRUE(Shows(cue, "ledoff", {CueSwitch::kLightX, CueSwitch::kLightY}));
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("c1:SetMixerCueLight(inPlayer,2,inState,false)"),
                           QStringLiteral("c3:SetMixerCueLight(inPlayer,2,inState,false)"),
                           QStringLiteral("SetChannelVolume 2"), QStringLiteral("SetStutterVolume 2")}));
    EXPECT_EQ(meter.peakLevel(), 0);
    const QImage empty = SkinPictures::Named(QStringLiteral("VUCanvasRC_Backdrop"));
    // ASSERT stops at the first wrong pixel instead of reporting up to 800 of them. Column 0 is
    // left out of the comparison.
    for (int row = 0; row < 100; ++row)
        for (int column = 1; column <= 8; ++column)
            ASSERT_EQ(meter.Surface().pixel(column, row), empty.pixel(column, row)) << "row " << row;
    EXPECT_FALSE(rack.Deck(1).props.OutputIsCue) << "other channels untouched";
}

TEST_F(CueSwitches, APressShowsTheButtonDownForOneHundredMillisecondsUnlessTheMixerIsMinimised) {
    CueSwitch& cue = Switch(3);
    const QPoint button{CueSwitch::kButtonX, CueSwitch::kButtonY};
    cue.ToggleChannelCue();
    EXPECT_TRUE(Shows(cue, "PressedLEDSwitchButtonDown", button));
    // Steps the clock by exactly the holding time, so the button has to be up at 100 ms and not
    // only later.
    clock.AdvanceMs(100);
    EXPECT_TRUE(Shows(cue, "PressedLEDSwitchButtonUp", button));

    // Set only after the first press has run out, so the button starts up and the next toggle
    // turns cue off.
    rack.Device(QStringLiteral("RackDeviceInternalMixers"), 1).minimised = true;
    cue.ToggleChannelCue();
    EXPECT_FALSE(rack.Deck(3).props.OutputIsCue) << "the toggle still works";
    EXPECT_TRUE(Shows(cue, "PressedLEDSwitchButtonUp", button)) << "no press feedback";
    // The up picture alone would not show whether a release is still pending; the timer's mode
    // does.
    EXPECT_EQ(cue.Button(1)->PressButtonTimer->Mode(), Timer::ModeOff);
}

TEST_F(CueSwitches, ARepaintLightsTheLightOnlyWhileCueIsOn) {
    CueSwitch& cue = Switch(4);
    // The state is written directly, without a toggle, so the light can only come from the paint
    // reading the deck.
    rack.Deck(4).props.OutputIsCue = true;
    cue.Refresh();
    EXPECT_TRUE(Shows(cue, "greenledon", {CueSwitch::kLightX, CueSwitch::kLightY}));
    rack.Deck(4).props.OutputIsCue = false;
    cue.Refresh();
    // QImage equality also compares formats, hence the conversion. Comparing the whole surface
    // shows that nothing at all is drawn over the backdrop, which a look at the light's place
    // alone could not.
    EXPECT_EQ(cue.Surface(), cue.Backdrop().convertToFormat(cue.Surface().format()));
}

TEST_F(CueSwitches, WithoutARackAToggleDoesNothing) {
    rack.Close();
    // Taken after the rack is closed, so a difference can only come from the toggle.
    const QImage before = Switch(1).Surface();
    Switch(1).ToggleChannelCue();
    EXPECT_FALSE(rack.Deck(1).props.OutputIsCue);
    EXPECT_TRUE(TakeCalls().isEmpty());
    EXPECT_EQ(Switch(1).Surface(), before);
}

} // namespace
