// The fader's scales, moves and reading modes on a fader of the worked example: a knob 20
// pixels long on a 120-pixel control (minZ 0, maxZ 100), whose hooks are recorded.
#include "controls/GenericSlider.h"
#include "prefs/ModPrefs.h"
#include "support/qt/MouseEvents.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// The hooks write into one list, so a test can compare how often, in which order and at which
// position they ran.
class RecordingFader : public GenericSlider {
public:
    QStringList calls;
    explicit RecordingFader(QSize size = {30, 120}, QSize knob = {10, 20}) : knob_(knob) {
        // The size is set before opening, so the fader opens at its final dimensions. The virtual
        // SetKnobPic can be reached from here because this class's part, including the knob size,
        // is already set up in the constructor body.
        resize(size);
        Event_Open();
    }
    void SetKnobPic() override {
        knobPic = QImage(knob_, QImage::Format_ARGB32_Premultiplied);
        knobPic.fill(qRgb(250, 0, 0));
    }
    // Records the position at the moment of the call, so a hook run before the knob's position was
    // updated would show the old value.
    void MovedAction() override { calls << QStringLiteral("moved %1").arg(lastZ); }
    void MouseDownAction(int x, int y) override { calls << QStringLiteral("down %1,%2").arg(x).arg(y); }
    void MouseUpAction(int x, int y) override { calls << QStringLiteral("up %1,%2").arg(x).arg(y); }
    QStringList Take() { return std::exchange(calls, {}); }

private:
    QSize knob_;
};

// A tempo-like fader with the precise scale set up, its knob at 25.
struct PreciseFader : RecordingFader {
    // The fields are written directly, so no hook is recorded and the fader is still in position
    // mode. At 25, halfway between the end at 0 and the centre at 50, it reads -500.
    PreciseFader() {
        PreciseMoveUnitSize = 1;
        MinPreciseValue = -1000;
        MaxPreciseValue = 1000;
        centreZ = 50;
        lastZ = 25;
    }
};

TEST(FaderScales, TheWorkedExample) {
    RecordingFader fader;
    EXPECT_EQ(fader.orientation, 1);
    EXPECT_EQ(fader.maxZ, 100);
    EXPECT_EQ(fader.lastZ, 50);
    // A jump puts the knob's middle under the pointer, 10 pixels in: 55 gives 45. Near an end the
    // knob is held back and the offset takes up the rest: 5 would give -5, so the knob stays at 0
    // with offset 5, and 112 would give 102, so it stops at 100 with offset 12.
    const struct { int pointer, knob, offset; } jumps[] = {{55, 45, 10}, {5, 0, 5}, {112, 100, 12}};
    for (const auto& jump : jumps) {
        fader.AutoMoveKnobToPosition(jump.pointer);
        EXPECT_EQ(fader.lastZ, jump.knob) << jump.pointer;
        EXPECT_EQ(fader.knobOffsetZ, jump.offset) << jump.pointer;
    }
    fader.lastZ = 25;
    // This reading falls as the position grows: three quarters of 255 remain at position 25. The
    // signed scale below rises with the position instead.
    EXPECT_EQ(fader.knobVal0to255(), 191);
    EXPECT_EQ(fader.knobVal0to127(), 95);
    EXPECT_EQ(fader.knobVal1000to1000(), -500);
    // The setter counts upwards from position 0, unlike the reading: 64 * 100 / 127 is 50.4, so
    // the knob goes to 50. Reading back gives 63, so setting and reading a value is no round trip.
    fader.AutoSetPosition0To127(64);
    EXPECT_EQ(fader.lastZ, 50);
    EXPECT_EQ(fader.knobVal0to127(), 63);
}

TEST(FaderScales, EndsAndTruncationOfTheSignedScale) {
    RecordingFader fader;
    // At the centre the signed scale gives a fixed value instead of the formula's; a centre of -1
    // is a place the knob cannot reach, so position 50 uses the formula too.
    fader.centreZ = -1; // no detent on the travel
    const struct {
        int z, zeroToN, signedValue;
    } cases[] = {{0, 255, -1000}, {100, 0, 1000}, {50, 127, 0}, {49, 130, -20}, {51, 125, 20}};
    // The 0 to 255 values fit rounding the position's share and taking it from 255. At 50 the
    // share is 127.5, rounded to 128, which leaves 127; at 51 it is 130.05, which leaves 125.
    for (const auto& c : cases) {
        fader.lastZ = c.z;
        EXPECT_EQ(fader.knobVal0to255(), c.zeroToN) << c.z;
        EXPECT_EQ(fader.knobVal1000to1000(), c.signedValue) << c.z;
    }
    // Values strictly between -1 and 1 read 0: on a 3000-pixel travel, 0.33 steps a pixel.
    RecordingFader fine({30, 3020});
    fine.centreZ = -1;
    // The middle of this travel is 1500 and each side spans 1000 steps. One pixel off gives 0.67,
    // cut to 0 on both sides; two pixels give 1.33, cut to 1.
    for (const auto& [z, value] : {std::pair{1499, 0}, std::pair{1501, 0}, std::pair{1502, 1}}) {
        fine.lastZ = z;
        EXPECT_EQ(fine.knobVal1000to1000(), value) << z;
    }
}

// The control is horizontal only when it is wider than high. The orientation also picks which side
// of the knob counts as its length: the height of 6 when vertical, the width of 10 when
// horizontal.
TEST(FaderScales, ASquareControlIsVertical) {
    RecordingFader square({40, 40}, {10, 6});
    EXPECT_EQ(square.orientation, 1);
    EXPECT_EQ(square.canvasZ, 40);
    EXPECT_EQ(square.knobZ, 6);
    RecordingFader wide({41, 40}, {10, 6});
    EXPECT_EQ(wide.orientation, 0);
    EXPECT_EQ(wide.knobZ, 10);
}

TEST(FaderScales, PreciseModeIsEnteredAndLeftByTheseOperationsOnly) {
    struct Case {
        const char* what;
        std::function<void(RecordingFader&)> act;
        bool staysPrecise;
    };
    // With the knob at 25 it covers rows 25 to 44, so a press at row 30 grabs it. A jump to 35
    // leads back to 25, which shows that a jump ends precise mode even when the knob stays put.
    const Case cases[] = {
        {"a drag that moves",
         [](RecordingFader& f) {
             SendDrag(f, {15, 30}, {{15, 40}});
         },
         false},
        {"a drag pinned at an end",
         [](RecordingFader& f) {
             SendDrag(f, {15, 30}, {{15, -300}});
         },
         false},
        {"a jump", [](RecordingFader& f) { f.AutoMoveKnobToPosition(80); }, false},
        {"a jump to where it stands", [](RecordingFader& f) { f.AutoMoveKnobToPosition(35); }, false},
        {"to the minimum", [](RecordingFader& f) { f.AutoMoveKnobToMinimum(); }, false},
        {"to the maximum", [](RecordingFader& f) { f.AutoMoveKnobToMaximum(); }, false},
        {"a relative move of 0", [](RecordingFader& f) { f.AutoMoveKnobByAmount(0); }, false},
        {"a relative move", [](RecordingFader& f) { f.AutoMoveKnobByAmount(3); }, false},
        {"centring that moves", [](RecordingFader& f) { f.AutoCentre(); }, false},
        {"restoring", [](RecordingFader& f) { f.LoadPosition(); }, false},
        {"a 0..N setter", [](RecordingFader& f) { f.AutoSetPosition0To255(10); }, false},
        {"a click on the knob",
         [](RecordingFader& f) {
             SendDrag(f, {15, 30}, {});
         },
         true},
        {"centring at the centre",
         [](RecordingFader& f) {
             // Moves the centre to the knob rather than the knob to the centre, so centring finds
             // nothing to do.
             f.centreZ = f.lastZ;
             f.AutoCentre();
         },
         true},
        {"saving", [](RecordingFader& f) { f.SavePosition(); }, true},
        {"painting", [](RecordingFader& f) { f.Refresh(); }, true},
        {"a precise step of 0", [](RecordingFader& f) { f.MovePrecisely(0); }, true},
    };
    for (const Case& c : cases) {
        PreciseFader fader;
        // -499 corresponds to position 25.05, which rounds to 25. The knob cannot show the step,
        // so only the precise value holds it.
        fader.MovePrecisely(1); // -500 -> -499, the knob stays at 25
        ASSERT_TRUE(fader.LastActionWasPrecise);
        ASSERT_EQ(fader.lastZ, 25);
        c.act(fader);
        EXPECT_EQ(fader.LastActionWasPrecise, c.staysPrecise) << c.what;
        // Position 25 alone reads -500, so -499 proves that the precise value survived along with
        // the flag.
        if (c.staysPrecise) {
            EXPECT_EQ(fader.knobVal1000to1000(), -499) << c.what;
        }
    }
    // The signed setter enters precise mode by itself, from a fader that has made no precise step.
    PreciseFader fader;
    fader.AutoSetPosition1000To1000(0);
    EXPECT_TRUE(fader.LastActionWasPrecise);
}

TEST(FaderScales, PreciseStepsStartFromTheReadingAndStopAtTheBounds) {
    PreciseFader fader;
    fader.MovePrecisely(2);
    EXPECT_EQ(fader.knobVal1000to1000(), -498);
    // The plain move drops the precise value, so the next step has to start from the 500 that
    // position 75 reads.
    fader.AutoMoveKnobByAmount(50); // to 75, position mode: +500
    fader.MovePrecisely(-1);
    EXPECT_EQ(fader.knobVal1000to1000(), 499); // from the reading, not from -498
    fader.Take();
    fader.MovePrecisely(10000);
    EXPECT_EQ(fader.CurrentPreciseValue, 1000);
    EXPECT_EQ(fader.lastZ, 100);
    // Already at the bound, this step changes nothing but still runs the hook, which is why the
    // list holds two entries.
    fader.MovePrecisely(1);
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 100"), QStringLiteral("moved 100")}));
    // The value is limited to the bounds before it is turned into a position, so even the smallest
    // int gives -1000 and position 0.
    fader.AutoSetPosition1000To1000(INT_MIN);
    EXPECT_EQ(fader.knobVal1000to1000(), -1000);
    EXPECT_EQ(fader.lastZ, 0);
    fader.AutoSetPosition1000To1000(-250);
    EXPECT_EQ(fader.lastZ, 38); // 37.5 rounds up
}

TEST(FaderScales, APreciseStepOnAFaderWithoutAPreciseScaleLeavesTheKnob) {
    // With both bounds at 0 the precise scale has no width to place the knob on. The steps keep
    // the position of 30 but still report a move each.
    RecordingFader fader; // the precise bounds stay 0
    fader.AutoMoveKnobByAmount(-20);
    fader.Take();
    fader.MovePrecisely(5);
    fader.AutoSetPosition1000To1000(700);
    EXPECT_EQ(fader.lastZ, 30);
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 30"), QStringLiteral("moved 30")}));
}

TEST(FaderScales, AtTheCentreInPositionModeTheSignedScaleReadsTheCentreValue) {
    PreciseFader fader;
    // The fraction is cut and not rounded, so 7.9 reads 7.
    fader.CentrePreciseValue = 7.9;
    fader.lastZ = 50;
    EXPECT_EQ(fader.knobVal1000to1000(), 7);
    // Brings the centre to a place where the formula would give -500, so the 7 can only be the
    // centre's own value.
    fader.centreZ = 25;
    fader.lastZ = 25;
    EXPECT_EQ(fader.knobVal1000to1000(), 7); // whatever the formula would give
}

TEST(FaderScales, RelativeMovesAndSettersNeverLeaveTheTravel) {
    struct Case {
        const char* what;
        std::function<void(RecordingFader&)> act;
        int z;
        int moves;
    };
    // The fader starts at 50, so adding INT_MAX without a limit would overflow. Values outside the
    // scale are held at its ends, and a second move against the end is still reported. A scale of
    // length 0 has no positions to choose from, so both such calls leave the knob alone and run no
    // hook.
    const Case cases[] = {
        {"+INT_MAX", [](RecordingFader& f) { f.AutoMoveKnobByAmount(INT_MAX); }, 100, 1},
        {"INT_MIN", [](RecordingFader& f) { f.AutoMoveKnobByAmount(INT_MIN); }, 0, 1},
        {"+INT_MAX twice",
         [](RecordingFader& f) {
             f.AutoMoveKnobByAmount(INT_MAX);
             f.AutoMoveKnobByAmount(INT_MAX);
         },
         100, 2},
        {"INT_MAX of 127", [](RecordingFader& f) { f.AutoSetPosition0ToN(INT_MAX, 127); }, 100, 1},
        {"INT_MIN of 127", [](RecordingFader& f) { f.AutoSetPosition0ToN(INT_MIN, 127); }, 0, 1},
        {"-1 of 255", [](RecordingFader& f) { f.AutoSetPosition0To255(-1); }, 0, 1},
        {"1 of INT_MAX", [](RecordingFader& f) { f.AutoSetPosition0ToN(1, INT_MAX); }, 0, 1},
        {"0 of 0", [](RecordingFader& f) { f.AutoSetPosition0ToN(0, 0); }, 50, 0},
        {"7 of 0", [](RecordingFader& f) { f.AutoSetPosition0ToN(7, 0); }, 50, 0},
    };
    for (const Case& c : cases) {
        RecordingFader fader;
        c.act(fader);
        EXPECT_EQ(fader.lastZ, c.z) << c.what;
        EXPECT_EQ(fader.Take().size(), c.moves) << c.what;
    }
}

TEST(FaderScales, AFaderWithNoTravelReadsTheScalesMinimum) {
    // The knob is as long as the control, so position 0 is the only one there is.
    RecordingFader fader({20, 20}, {10, 20});
    EXPECT_EQ(fader.rangeZ(), 0);
    // Keeps the centre away from the knob, so the signed reading gives the scale's minimum and not
    // the centre's value.
    fader.centreZ = 5;
    EXPECT_EQ(fader.knobVal0to255(), 0);
    EXPECT_EQ(fader.knobVal0toN(7), 0);
    EXPECT_EQ(fader.knobVal1000to1000(), -1000);
    // With no travel every value maps to position 0.
    fader.AutoSetPosition0To127(100);
    EXPECT_EQ(fader.lastZ, 0);
}

TEST(FaderScales, SaveAndRestore) {
    RecordingFader fader;
    fader.LoadPosition(); // nothing saved yet: position 0
    EXPECT_EQ(fader.Take(), QStringList{QStringLiteral("moved 0")});
    fader.AutoMoveKnobByAmount(30);
    fader.SavePosition();
    // The move is far longer than the travel and ends at 0, so restoring has to bring the knob
    // back from a different place.
    fader.AutoMoveKnobByAmount(-1000);
    fader.Take();
    fader.LoadPosition();
    fader.LoadPosition(); // also when nothing changes
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 30"), QStringLiteral("moved 30")}));
}

TEST(FaderScales, CentreMinimumAndMaximum) {
    RecordingFader fader;
    fader.centreZ = 50;
    fader.AutoCentre();
    // Centring a knob that already stands at the centre runs no hook, unlike restoring a position,
    // which reports every time.
    EXPECT_EQ(fader.Take(), QStringList{});
    fader.AutoMoveKnobToMaximum();
    EXPECT_EQ(fader.lastZ, 100);
    // At the maximum the offset is the knob's full length of 20, and at the minimum it is 0.
    EXPECT_EQ(fader.knobOffsetZ, 20);
    fader.AutoMoveKnobToMinimum();
    EXPECT_EQ(fader.lastZ, 0);
    EXPECT_EQ(fader.knobOffsetZ, 0);
    // The knob is already at the minimum, so this adds nothing: the list below has one "moved 0"
    // before the centring.
    fader.AutoMoveKnobToMinimum();
    fader.AutoCentre();
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 100"), QStringLiteral("moved 0"),
                                         QStringLiteral("moved 50")}));
}

// The mouse: a press on the knob grabs it, a press beside it makes it jump.
struct FaderMouse : ::testing::Test {
    RecordingFader fader; // knob at 50: rows 50-69, columns 10-19
    // The preference is global, so it is reset after each test, even one that failed, and cannot
    // change how the next test's presses behave.
    ~FaderMouse() override { ModPrefs::PrefsControllersRequireCmdClickForFadersToJump = false; }
};

TEST_F(FaderMouse, AClickOnTheKnobWithoutADragChangesNothing) {
    // (10, 50) and (19, 69) are opposite corners of the knob, so both edges count as part of it.
    // The second drag moves to the point where it was pressed, which reports no move.
    SendDrag(fader, {10, 50}, {});
    SendDrag(fader, {19, 69}, {{19, 69}});
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("down 10,50"), QStringLiteral("up 10,50"),
                                         QStringLiteral("down 19,69"), QStringLiteral("up 19,69")}));
    EXPECT_EQ(fader.lastZ, 50);
}

TEST_F(FaderMouse, AGrabKeepsThePointerOnTheSamePlaceOfTheKnob) {
    // The press is 10 pixels into the knob, and that distance is kept: row 61 puts the knob at 51
    // and row 70 at 60. The pointer's column no longer matters once the knob is held, so x 2 does
    // no harm.
    SendDrag(fader, {15, 60}, {{15, 61}, {2, 70}});
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("down 15,60"), QStringLiteral("moved 51"),
                                         QStringLiteral("moved 60"), QStringLiteral("up 2,70")}));
}

TEST_F(FaderMouse, AJumpRunsNoMouseDownButTheReleaseRunsMouseUp) {
    // Just outside the knob's rectangle, on each side.
    for (const QPoint at : {QPoint(15, 70), QPoint(9, 50), QPoint(20, 50), QPoint(15, 49)}) {
        // Each press may have moved the knob, so it is put back to keep the next point just
        // outside. A direct write records no hook.
        fader.lastZ = 50;
        SendDrag(fader, at, {});
        const QStringList calls = fader.Take();
        // Only the grab runs the mouse-down hook; the release is checked separately as the last
        // call.
        EXPECT_FALSE(calls.join(u' ').contains(QLatin1String("down"))) << at.y();
        EXPECT_EQ(calls.last(), QStringLiteral("up %1,%2").arg(at.x()).arg(at.y()));
    }
    fader.lastZ = 50;
    SendDrag(fader, {15, 90}, {{15, 91}}); // knob to 80, pointer 10 into it
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 80"), QStringLiteral("moved 81"),
                                         QStringLiteral("up 15,91")}));
}

TEST_F(FaderMouse, WithTheCommandClickPreferenceOnlyACommandClickJumps) {
    ModPrefs::PrefsControllersRequireCmdClickForFadersToJump = true;
    SendDrag(fader, {15, 90}, {{15, 95}});
    // The refused press starts nothing, so the events that belong to it are not delivered either.
    EXPECT_EQ(fader.Take(), QStringList{}); // not even the drag or the release
    EXPECT_EQ(fader.lastZ, 50);
    SendDrag(fader, {15, 90}, {}, Qt::ControlModifier); // Command is Ctrl here
    EXPECT_EQ(fader.Take(), (QStringList{QStringLiteral("moved 80"), QStringLiteral("up 15,90")}));
    // The jump left the knob at 80, so row 81 lies on it and the press is a grab.
    SendDrag(fader, {15, 81}, {{15, 82}}); // a grab needs no Command
    EXPECT_EQ(fader.Take().first(), QStringLiteral("down 15,81"));
}

TEST_F(FaderMouse, DraggingBeyondAnEndReportsEveryMoveWithTheValueUnchanged) {
    // The grab is at the knob's first row, so pointer rows and positions are equal. Four moves end
    // above the travel and each reports 0, the repeated row -20 included. On the way back the knob
    // leaves the end as soon as the pointer does, at 3, because the grab distance did not drift.
    SendDrag(fader, {15, 50}, {{15, -10}, {15, -20}, {15, -20}, {15, -30}, {15, 3}});
    EXPECT_EQ(fader.Take(),
              (QStringList{QStringLiteral("down 15,50"), QStringLiteral("moved 0"), QStringLiteral("moved 0"),
                           QStringLiteral("moved 0"), QStringLiteral("moved 0"), QStringLiteral("moved 3"),
                           QStringLiteral("up 15,3")}));
}

TEST_F(FaderMouse, EveryDrawingShowsTheBackdropWithTheKnob) {
    QImage backdrop(30, 120, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(qRgb(0, 0, 90));
    fader.SetBackdrop(backdrop);
    // Moves the knob from rows 50 to 69 up to rows 0 to 19. The probes look at its first and last
    // row, the row just below, the place it left and the column just beside it.
    fader.AutoMoveKnobByAmount(-50);
    const QImage& surface = fader.Surface();
    EXPECT_EQ(surface.pixel(15, 0), qRgb(250, 0, 0));
    EXPECT_EQ(surface.pixel(15, 19), qRgb(250, 0, 0));
    EXPECT_EQ(surface.pixel(15, 20), qRgb(0, 0, 90));
    EXPECT_EQ(surface.pixel(15, 60), qRgb(0, 0, 90)); // nothing left where it was
    EXPECT_EQ(surface.pixel(9, 5), qRgb(0, 0, 90));
    // The fader's own buffer has to match what was drawn, backdrop and knob together.
    EXPECT_EQ(fader.gBuffer, surface);
}

} // namespace
