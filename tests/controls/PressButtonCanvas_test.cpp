// Press buttons on the test rack, checked by the canvas's surface pixels while a stepped
// clock runs the release timers.
#include "controls/PressButtonCanvas.h"
#include "support/qt/SteppedClock.h"
#include "support/qt/TestRack.h"

#include <gtest/gtest.h>

namespace {

// One flat colour, so reading a single pixel is enough to tell which picture was drawn.
QImage Solid(QRgb colour) {
    QImage picture(6, 6, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Four different colours, so a pixel shows both the state (up or down) and the layout (normal or
// minimised).
const QRgb kUp = qRgb(0, 0, 255), kDown = qRgb(255, 0, 0), kMinUp = qRgb(0, 255, 0),
           kMinDown = qRgb(255, 255, 0);
// Element 0 is a filler that makes the index equal the button number. The 6-pixel pictures stand
// 10 apart in rows at y 2 and 20, so none overlaps another.
const QPoint kMax[] = {{}, {2, 2}, {12, 2}, {22, 2}};
const QPoint kMin[] = {{}, {2, 20}, {12, 20}};

// Buttons 1 and 2 with both layouts, button 3 with the normal layout only.
class ThreeButtons : public PressButtonCanvas {
protected:
    void Open() override {
        for (int i = 1; i <= 2; ++i)
            AddButton(Solid(kUp), Solid(kDown), kMax[i].x(), kMax[i].y(), Solid(kMinUp), Solid(kMinDown),
                      kMin[i].x(), kMin[i].y());
        AddButton(Solid(kUp), Solid(kDown), kMax[3].x(), kMax[3].y());
    }
};

// Members are built in this order: the canvas reference is looked up in the rack, so the rack must
// exist first. The factory supplies a ThreeButtons for CrossfaderSelecter 1 and null for every
// other control.
struct PressButtons : ::testing::Test {
    SteppedClock clock;
    TestRack rack{[](const QString& name, int index, QWidget* parent) -> DrawnCanvas* {
        if (name != QLatin1String("CrossfaderSelecter") || index != 1)
            return nullptr;
        auto* buttons = new ThreeButtons;
        buttons->setParent(parent);
        return buttons;
    }};
    PressButtonCanvas& canvas = rack.Control<PressButtonCanvas>(QStringLiteral("CrossfaderSelecter"), 1);

    // Reads one pixel inside the picture's top left corner. The alpha is forced to opaque because
    // qRgb colours carry 0xff there and the comparison covers all 32 bits.
    QRgb At(QPoint p) const { return canvas.Surface().pixel(p + QPoint(1, 1)) | 0xff000000; }
    // Only sets the device's flag and draws nothing, so a later change on the surface comes from
    // the button's own drawing.
    void Minimise(bool minimised) {
        rack.Device(QStringLiteral("RackDeviceCrossfaders"), 1).minimised = minimised;
    }
};

TEST_F(PressButtons, TheFirstButtonAddedIsButtonOneAndElementZeroHoldsNone) {
    EXPECT_EQ(canvas.ButtonCount(), 3);
    EXPECT_EQ(canvas.Button(0), nullptr);
    ASSERT_NE(canvas.Button(1), nullptr);
    EXPECT_EQ(canvas.Button(1)->PressButtonMaxPicLeft, kMax[1].x());
    EXPECT_TRUE(canvas.Button(3)->PressButtonMinUpPic.isNull());
}

TEST_F(PressButtons, APressShowsDownThenUpOneHundredMillisecondsLater) {
    canvas.PressButton(1);
    EXPECT_EQ(At(kMax[1]), kDown);
    // 99 ms and then 1 ms pin the release to exactly 100 ms.
    clock.AdvanceMs(99);
    EXPECT_EQ(At(kMax[1]), kDown);
    clock.AdvanceMs(1);
    EXPECT_EQ(At(kMax[1]), kUp);
    EXPECT_EQ(canvas.Button(1)->PressButtonTimer->Mode(), Timer::ModeOff);
}

TEST_F(PressButtons, WhileMinimisedTheMinimisedPicturesShowAtTheMinimisedPosition) {
    Minimise(true);
    canvas.PressButton(1);
    EXPECT_EQ(At(kMin[1]), kMinDown);
    EXPECT_NE(At(kMax[1]), kDown);
    clock.AdvanceMs(100);
    EXPECT_EQ(At(kMin[1]), kMinUp);
}

// Button 3 was added without minimised pictures, so there is nothing to show; arming its timer
// would leave a release with no press on screen.
TEST_F(PressButtons, AButtonWithoutMinimisedPicturesShowsAndArmsNothingWhileMinimised) {
    Minimise(true);
    const QImage before = canvas.Surface();
    EXPECT_FALSE(canvas.DrawButtonDown(3));
    canvas.PressButton(3);
    EXPECT_EQ(canvas.Surface(), before);
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

// The layout is chosen when the timer fires, not when the button is pressed. Button 1 therefore
// draws its minimised up picture, while its normal position keeps the down picture from the press.
TEST_F(PressButtons, AMinimiseDuringTheCountReleasesInTheNewLayout) {
    canvas.PressButton(1);
    canvas.PressButton(3);
    Minimise(true);
    clock.AdvanceMs(100);
    EXPECT_EQ(At(kMin[1]), kMinUp);
    EXPECT_EQ(At(kMax[1]), kDown); // the normal picture is not drawn again
    EXPECT_EQ(At(kMax[3]), kDown); // no minimised form: nothing at the release
}

// Button 1 is pressed at 0 ms and released at 100; button 2 is pressed at 50 and released at 150.
// A shared timer would release both together.
TEST_F(PressButtons, EachButtonIsReleasedByItsOwnTimer) {
    canvas.PressButton(1);
    clock.AdvanceMs(50);
    canvas.PressButton(2);
    clock.AdvanceMs(50);
    EXPECT_EQ(At(kMax[1]), kUp);
    EXPECT_EQ(At(kMax[2]), kDown);
    clock.AdvanceMs(50);
    EXPECT_EQ(At(kMax[2]), kUp);
}

// The second press at 60 ms does not restart the count, so the release comes at 100 ms and not at
// 160.
TEST_F(PressButtons, APressWhileTheCountRunsLeavesTheFirstCount) {
    canvas.PressButton(1);
    clock.AdvanceMs(60);
    canvas.PressButton(1);
    clock.AdvanceMs(40);
    EXPECT_EQ(At(kMax[1]), kUp);
}

TEST_F(PressButtons, NumbersOutsideTheButtonsDrawAndArmNothing) {
    const QImage before = canvas.Surface();
    // Below the range, the empty element 0, and one past the last of three buttons.
    for (const int i : {-1, 0, 4}) {
        EXPECT_FALSE(canvas.DrawButtonDown(i)) << i;
        canvas.DrawButtonUp(i);
        canvas.PressButton(i);
    }
    EXPECT_EQ(canvas.Surface(), before);
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

// This canvas is built outside the rack, so its name, size and opening are set by hand. The press
// still draws, but under this name no release timer is armed, and the button is still down after
// 200 ms.
TEST_F(PressButtons, ACanvasOfAnotherNameStaysDown) {
    ThreeButtons other;
    other.SetControl(QStringLiteral("SomethingElse"), 1);
    other.resize(42, 32);
    other.Event_Open();
    other.PressButton(1);
    clock.AdvanceMs(200);
    EXPECT_EQ(other.Surface().pixel(kMax[1] + QPoint(1, 1)) | 0xff000000, kDown);
    EXPECT_EQ(other.Button(1)->PressButtonTimer->Mode(), Timer::ModeOff);
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

TEST_F(PressButtons, WithoutARackNothingIsDrawnOrArmedAndALateReleaseDoesNothing) {
    // Leaves a release pending, which falls due within the 200 ms after the rack has closed and
    // must leave the down picture alone.
    canvas.PressButton(2);
    rack.Close();
    const QImage before = canvas.Surface();
    EXPECT_FALSE(canvas.DrawButtonDown(1));
    canvas.PressButton(1);
    clock.AdvanceMs(200);
    EXPECT_EQ(canvas.Surface(), before);
    EXPECT_EQ(At(kMax[2]), kDown);
}

} // namespace
