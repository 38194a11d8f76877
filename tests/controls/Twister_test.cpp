// The knob's scales, setters and relative moves, on a knob of the mixer's range whose
// moves are counted.
#include "controls/Twister.h"
#include "controls/TwisterRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// MovedAction is where a knob applies its value, so counting its calls shows which setters and
// moves apply one. The tests rely on a range of -160 to 160 degrees with a fresh knob at 0.
class CountingKnob : public Twister {
public:
    int moves = 0;
    CountingKnob() {
        resize(54, 46);
        Event_Open();
    }
    void ResetValues() override { SetMixerKnobRange(*this, 0); }
    void MovedAction() override { ++moves; }
};

TEST(KnobScales, CentreAndEndsReadOnEveryScale) {
    struct Case {
        double angle;
        int n, expected;
    };
    // The centre of an odd scale falls on a half and rounds up: 63.5 reads 64 and 127.5 reads 128.
    const Case cases[] = {{0, 127, 64},   {0, 255, 128},   {0, 512, 256},   {-160, 127, 0}, {-160, 255, 0},
                          {-160, 512, 0}, {160, 127, 127}, {160, 255, 255}, {160, 512, 512}};
    CountingKnob knob;
    for (const Case& c : cases) {
        knob.Angle = c.angle;
        EXPECT_EQ(knob.knobVal0toN(c.n), c.expected) << c.angle << " of " << c.n;
    }
    knob.Angle = 0;
    EXPECT_EQ(knob.knobVal0to127(), 64);
    EXPECT_EQ(knob.knobVal0to255(), 128);
    EXPECT_EQ(knob.knobVal0to512(), 256);
}

// Setting stores the exact angle and only reading rounds, so no value drifts when it is written
// and read back.
TEST(KnobScales, EveryValueSetReadsBackOnItsScale) {
    CountingKnob knob;
    for (const int n : {127, 255})
        for (int value = 0; value <= n; ++value) {
            knob.AutoSetPosition0ToN(value, n);
            ASSERT_EQ(knob.knobVal0toN(n), value) << value << " of " << n;
        }
    knob.AutoSetPosition0To127(64);
    EXPECT_NEAR(knob.Angle, 320.0 * 64 / 127 - 160, 1e-12); // no rounding of the angle
}

// The frame is (angle + 180) / 5 rounded and held within 0 to 72. For 2.4 degrees that is 36.48,
// so 36; for 2.5 it is 36.5, so 37. Huge angles must be limited before the conversion to int,
// which is undefined for values that do not fit, and NaN takes frame 0.
TEST(KnobScales, FramesFollowTheAngleAndStayWithinTheSet) {
    const std::pair<double, int> cases[] = {{-160, 4},   {0, 36},     {160, 68}, {-180, 0},
                                            {180, 72},   {2.4, 36},   {2.5, 37}, {-1090, 0},
                                            {1e300, 72}, {-1e300, 0}, {NAN, 0}};
    for (const auto& [angle, frame] : cases)
        EXPECT_EQ(Twister::FrameFor(angle), frame) << angle;
}

// A fraction maps to -160 + 320 * fraction, so 0.25 gives -80. Results beyond an end stop there,
// and NaN goes to the lower end. The INT_MAX and INT_MIN cases would expose integer overflow in
// the scaling.
TEST(KnobScales, SettersKeepTheAngleWithinTheRange) {
    struct Case {
        const char* what;
        std::function<void(CountingKnob&)> set;
        double angle;
    };
    const Case cases[] = {
        {"fraction 0.25", [](CountingKnob& k) { k.AutoSetTwister(0.25, false); }, -80},
        {"fraction -2.9 (auto gain 1000)", [](CountingKnob& k) { k.AutoSetTwister(-2.9, false); }, -160},
        {"fraction 1.5", [](CountingKnob& k) { k.AutoSetTwister(1.5, false); }, 160},
        {"fraction NaN", [](CountingKnob& k) { k.AutoSetTwister(NAN, false); }, -160},
        {"1000 of 127", [](CountingKnob& k) { k.AutoSetPosition0ToN(1000, 127); }, 160},
        {"-5 of 127", [](CountingKnob& k) { k.AutoSetPosition0ToN(-5, 127); }, -160},
        {"INT_MAX of 1", [](CountingKnob& k) { k.AutoSetPosition0ToN(INT_MAX, 1); }, 160},
        {"INT_MIN of 1", [](CountingKnob& k) { k.AutoSetPosition0ToN(INT_MIN, 1); }, -160},
        {"1 of INT_MAX", [](CountingKnob& k) { k.AutoSetPosition0ToN(1, INT_MAX); }, -160 + 320.0 / INT_MAX},
    };
    for (const Case& c : cases) {
        CountingKnob knob;
        c.set(knob);
        EXPECT_DOUBLE_EQ(knob.Angle, c.angle) << c.what;
        // The remembered angle and frame must follow a setter too, not just the angle itself.
        EXPECT_EQ(knob.lastAngle, knob.Angle) << c.what;
        EXPECT_EQ(knob.lastImageNo, Twister::FrameFor(c.angle)) << c.what;
    }
}

TEST(KnobScales, WhenSettersApplyTheValue) {
    CountingKnob knob;
    knob.AutoSetPosition0To127(127);
    knob.AutoSetPosition0To127(127);
    EXPECT_EQ(knob.Angle, 160);
    EXPECT_EQ(knob.moves, 2); // also when the knob was already there
    knob.AutoSetPosition0To255(0);
    EXPECT_EQ(knob.Angle, -160);
    // The second argument says whether to apply the value: with false the knob turns and the count
    // stays at 3, with true it rises to 4 although the angle is unchanged.
    knob.AutoSetTwister(0.5, false);
    EXPECT_EQ(knob.Angle, 0);
    EXPECT_EQ(knob.moves, 3);
    knob.AutoSetTwister(0.5, true);
    EXPECT_EQ(knob.moves, 4);

    // N = 0, as a controller can send: nothing moves and nothing is applied.
    knob.AutoSetPosition0ToN(0, 0);
    knob.AutoSetPosition0ToN(5, 0);
    EXPECT_EQ(knob.Angle, 0);
    EXPECT_EQ(knob.moves, 4);
}

// A positive amount turns the knob left: 3 pixels from 0 give -6 degrees, then -1 gives -4. Unlike
// the position setters, a relative move applies its value only if the angle changed.
TEST(KnobScales, RelativeMovesTurnTwoDegreesAPixelWithinTheRange) {
    CountingKnob knob;
    knob.AutoMoveTwisterByAmount(0);
    EXPECT_EQ(knob.moves, 0);
    knob.AutoMoveTwisterByAmount(3);
    EXPECT_EQ(knob.Angle, -6);
    knob.AutoMoveTwisterByAmount(-1);
    EXPECT_EQ(knob.Angle, -4);
    EXPECT_EQ(knob.moves, 2);

    // Held buttons repeat moves without end: the reference never wraps.
    for (int i = 0; i < 3; ++i)
        knob.AutoMoveTwisterByAmount(INT_MAX);
    EXPECT_EQ(knob.Angle, -160);
    EXPECT_EQ(knob.moves, 3); // only the move that changed the angle
    knob.AutoMoveTwisterByAmount(INT_MIN);
    EXPECT_EQ(knob.Angle, 160);
    // After the huge moves one pixel already turns the knob back, from 160 to 158, so no travel
    // beyond the end is stored up.
    knob.AutoMoveTwisterByAmount(1);
    EXPECT_EQ(knob.Angle, 158);
}

// With both ends equal, the share of the range would be 0 / 0; the reading is 0 instead.
TEST(KnobScales, AKnobOfNoSpanReadsZero) {
    CountingKnob knob;
    knob.minAngle = knob.maxAngle = 0;
    EXPECT_EQ(knob.knobVal0to255(), 0);
    EXPECT_EQ(knob.knobVal0to512(), 0);
}

} // namespace
