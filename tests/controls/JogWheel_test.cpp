// The decks' jog wheels on the test rack, against a deck that records what the wheel asks of
// it and an environment whose movies a test loads: the rules as tables, presses through the
// window system, the picture by its pixels (grabs in the build's test output folder).
#include "audio/environment/ModAmbiro.h"
#include "controls/ControlGrab.h"
#include "controls/JogWheel.h"
#include "controls/SkinPictures.h"
#include "support/qt/MouseEvents.h"
#include "support/qt/SteppedClock.h"
#include "support/qt/TestRack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The real deck, with what the wheel calls on it recorded instead of carried out.
class JogDeck : public TestDeck {
public:
    // Twelve significant digits round away the last binary digits of a quotient, so 40 / 250 is
    // recorded as 0.16.
    void MoveStutterByAmount(double seconds) override {
        calls << QStringLiteral("MoveStutterByAmount %1").arg(seconds, 0, 'g', 12);
    }
    // Sets the flag as well as recording the call, because the wheel goes by it on the next turn:
    // once the deck stutters, a turn moves the stutter point.
    void SetIsStuttering() override {
        calls << QStringLiteral("SetIsStuttering");
        props.IsStuttering = true;
    }
    // The boost is read at the moment of the call, so the text also proves that the wheel stored
    // the new rate before asking: "SetTempo 0 at 6" is no bend with a boost of 6.
    void SetTempo(double bend) override {
        calls << QStringLiteral("SetTempo %1 at %2").arg(bend).arg(props.CurrentPitchBoost);
    }
};

// Writes into the deck's own list through a reference, so that calls on the deck and on the
// environment keep their common order, such as SetTempo before SyncPosition. The list has to
// outlive this object.
class JogEnvironment : public AMB_Base {
public:
    explicit JogEnvironment(QStringList& log) : AMB_Base(false), calls(log) {}
    QStringList& calls;
    std::array<bool, 5> loaded{};
    bool MovieIsLoaded(int deck) override { return loaded.at(size_t(deck)); }
    void SyncPosition(int deck) override { calls << QStringLiteral("SyncPosition %1").arg(deck); }
};

// Members are built before the constructor's body runs, so the deck and its list exist when the
// environment gets a reference to them. The destructor's body drops the environment while that
// list is still alive.
struct JogWheels : ::testing::Test {
    JogWheels() { ModAmbiro::Ambiro = std::make_unique<JogEnvironment>(deck.calls); }
    ~JogWheels() override { ModAmbiro::Ambiro.reset(); }

    JogEnvironment& Env() { return static_cast<JogEnvironment&>(*ModAmbiro::Ambiro); }
    QStringList TakeCalls() { return std::exchange(deck.calls, {}); }
    void Press(QPoint at) { SendMouse(wheel, QEvent::MouseButtonPress, at); }
    void Drag(QPoint to) { SendMouse(wheel, QEvent::MouseMove, to); }
    void Release(QPoint at) { SendMouse(wheel, QEvent::MouseButtonRelease, at); }
    // Puts the inner dial at `angle` degrees with the deck left alone (no movie).
    void InnerDialAt(int angle) {
        // AutoMoveInnerDial takes an amount, not a position, hence the difference: from 40 to 170
        // it is told 130. With the movie flag off the deck records nothing, and the flag is put
        // back for the turn under test.
        const bool was = Env().loaded[1];
        Env().loaded[1] = false;
        wheel.AutoMoveInnerDial(angle - int(wheel.innerAngle()));
        Env().loaded[1] = was;
    }
    void SaveGrab(const QString& name) const {
        SaveControlGrab(wheel.Surface(), QStringLiteral("jogwheel-") + name);
    }

    SteppedClock clock;
    // Puts a JogDeck in place of deck 1 only. A null result leaves a control to the rack, which is
    // how the jog wheel fetched below comes to exist.
    TestRack rack{[](const QString& name, int index, QWidget* parent) -> DrawnCanvas* {
        if (name != QLatin1String("CDPlayer") || index != 1)
            return nullptr;
        auto* made = new JogDeck;
        made->setParent(parent);
        return made;
    }};
    JogDeck& deck = static_cast<JogDeck&>(rack.Deck(1));
    JogWheel& wheel = rack.Control<JogWheel>(QStringLiteral("CDJogWheel"), 1);
};

// The centre is (51, 51) and y grows downwards, so (61, 41) is 10 right and 10 up, which is 45
// degrees. The left half is negative and straight down is 180.
TEST(JogWheelRules, TheAngleOfAPointIsClockwiseFromTwelveOClock) {
    const struct {
        QPoint at;
        double angle;
    } cases[] = {
        {{51, 10}, 0},   {{90, 51}, 90},  {{51, 90}, 180},  {{12, 51}, -90},
        {{61, 41}, 45},  {{61, 61}, 135}, {{41, 61}, -135}, {{41, 41}, -45},
        {{51, 52}, 180}, {{52, 51}, 90},  {{51, 51}, 37.5}, // the centre keeps the angle it had
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(JogWheel::AngleOf(c.at.x(), c.at.y(), 37.5), c.angle)
            << c.at.x() << ", " << c.at.y();
}

// A band includes its lower limit: 4.9 still has rate 1, 5 already has 2. The sign of the angle
// passes to the rate, except near the top, where -4.9 gives 1 and not -1.
TEST(JogWheelRules, TheRingsBandsSetTheRate) {
    const struct {
        double angle;
        double clamped;
        double rate;
        const char* label;
    } cases[] = {
        {0, 0, 1, ""},        {4.9, 4.9, 1, ""},     {-4.9, -4.9, 1, ""},    {5, 5, 2, "2x"},
        {-5, -5, -2, "2x"},   {19.9, 19.9, 2, "2x"}, {20, 20, 3, "3x"},      {30, 30, 3, "3x"},
        {-45, -45, -4, "4x"}, {60, 60, 5, "5x"},     {99.9, 99.9, 6, "6x"},  {100, 100, 8, "7x"},
        {120, 120, 8, "7x"},  {150, 120, 8, "7x"},   {-150, -120, -8, "7x"},
    };
    for (const auto& c : cases) {
        const double clamped = JogWheel::ClampedOuter(c.angle);
        EXPECT_EQ(clamped, c.clamped) << c.angle;
        const JogWheel::ShuttleBand band = JogWheel::BandFor(clamped);
        EXPECT_EQ(band.rate, c.rate) << c.angle;
        EXPECT_STREQ(band.label, c.label) << c.angle;
    }
}

// When the sign changes and one of the two angles is past 90, 360 is added or taken off: 170 to
// -175 is -345 + 360 = 15. One such angle is enough, so 10 to -100 is 250 and not -110, while 10
// to -20 crosses the top and stays -30.
TEST(JogWheelRules, AChangeOfSignBeyondNinetyDegreesCrossesTheBottom) {
    const struct {
        double from, to, delta;
    } cases[] = {
        {170, -175, 15}, {-170, 175, -15}, {10, -100, 250}, {10, 30, 20},
        {10, -20, -30},  {-0.5, 0.5, 1},   {90, 91, 1},     {-91, -89, 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(JogWheel::InnerDelta(c.to, c.from), c.delta) << c.from << " to " << c.to;
}

// With the hole's origin at (39, 17) its box takes x from 40 to 62 and y from 18 to 40. Its
// farthest corner is about 35 pixels from the centre, so it cannot meet the ring, which starts at
// 39.
TEST_F(JogWheels, APressTakesTheRingFrom39To51PixelsOutAndTheHoleInsideItsBox) {
    const struct {
        QPoint at;
        bool ring, hole;
    } cases[] = {
        {{90, 51}, true, false},  // 39 right of the centre
        {{51, 12}, true, false},  // 39 above
        {{51, 0}, true, false},   // 51 above
        {{0, 51}, true, false},   // 51 left
        {{89, 51}, false, false}, // 38: the inner disc
        {{0, 0}, false, false},   // a corner
        {{51, 17}, false, false}, // the resting hole's origin row: outside its box
        {{63, 28}, false, false}, // 24 right of the hole's origin
        {{39, 28}, false, false}, // on its origin column
        {{51, 41}, false, false}, // 24 below its origin
        {{40, 18}, false, true},  // the box's first pixel
        {{62, 40}, false, true},  // its last
    };
    EXPECT_EQ(wheel.holeLastX(), 0);
    EXPECT_EQ(wheel.holeLastY(), -22) << "at rest the hole is at the top";
    for (const auto& c : cases) {
        Press(c.at);
        EXPECT_EQ(wheel.MovingOuterDial(), c.ring) << c.at.x() << ", " << c.at.y();
        EXPECT_EQ(wheel.MovingInnerDial(), c.hole) << c.at.x() << ", " << c.at.y();
        Release(c.at);
        EXPECT_FALSE(wheel.MovingOuterDial() || wheel.MovingInnerDial());
    }
    EXPECT_EQ(wheel.outerAngle(), 0) << "a press turns nothing";
}

TEST_F(JogWheels, TheHoleFollowsTheDialAndTheLineTheRing) {
    SaveGrab(QStringLiteral("rest"));
    const QImage hole = SkinPictures::Masked(SkinPictures::Named(QStringLiteral("joghole")),
                                             SkinPictures::Named(QStringLiteral("jogholemask")));
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(wheel.Surface().pixel(50, 5), white) << "the ring's line at the top";
    EXPECT_EQ(wheel.Surface().pixel(39 + 12, 17 + 12), hole.pixel(12, 12)) << "the hole at the top";

    // The dial is given an amount and the ring a position. Both start at 0, so both end at 90, and
    // the hole's origin goes from (39, 17) to (61, 39).
    wheel.AutoMoveInnerDial(90);
    wheel.AutoMoveOuterDialToPosition(90);
    SaveGrab(QStringLiteral("turned"));
    EXPECT_EQ(wheel.holeLastX(), 22);
    EXPECT_EQ(wheel.holeLastY(), 0);
    EXPECT_EQ(wheel.Surface().pixel(61 + 12, 39 + 12), hole.pixel(12, 12)) << "the hole at the right";
    for (int x = 91; x <= 97; ++x)
        EXPECT_EQ(wheel.Surface().pixel(x, 50), white) << x;
    EXPECT_NE(wheel.Surface().pixel(50, 5), white);
    EXPECT_EQ(wheel.Surface().pixel(51, 29), wheel.Backdrop().pixel(51, 29)) << "the old hole is gone";
    wheel.Refresh();
    EXPECT_EQ(wheel.Surface().pixel(61 + 12, 39 + 12), hole.pixel(12, 12)) << "a repaint draws the same";
}

TEST_F(JogWheels, TheFirstInnerTurnStuttersThenEach250DegreesMoveTheStutterPointOneSecond) {
    Env().loaded[1] = true;
    wheel.AutoMoveInnerDial(0);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("SetIsStuttering")});
    // The distance is measured to the resulting angle: 400 - 360 = 40, and 40 / 250 = 0.16
    // seconds, not the 1.6 that 400 degrees would give.
    wheel.AutoMoveInnerDial(400); // one wrap only: 40
    EXPECT_EQ(wheel.innerAngle(), 40);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("MoveStutterByAmount 0.16")});
    InnerDialAt(170);
    // 170 + 20 = 190 is stored as -170, yet the step across the bottom still counts as 20 degrees
    // forward.
    wheel.AutoMoveInnerDial(20);
    EXPECT_EQ(wheel.innerAngle(), -170);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("MoveStutterByAmount 0.08")});
}

TEST_F(JogWheels, TheMouseTurnsTheDialOnlyWhenTheAngleChanges) {
    Env().loaded[1] = true;
    deck.props.IsStuttering = true;
    Press({51, 28});
    Drag({51, 28});
    Drag({51, 27}); // the same angle
    EXPECT_TRUE(TakeCalls().isEmpty());
    Drag({76, 51}); // 90 degrees
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("MoveStutterByAmount 0.36")});
    EXPECT_EQ(wheel.holeLastX(), 22);
    Release({76, 51});
    EXPECT_FALSE(wheel.MovingInnerDial());
    EXPECT_EQ(wheel.innerAngle(), 90) << "the dial stays where it is left";
    EXPECT_TRUE(TakeCalls().isEmpty()) << "letting go of the dial asks nothing of the deck";
}

TEST_F(JogWheels, TheHeldRingSetsTheRateAndSpringsBackWhenReleased) {
    Env().loaded[1] = true;
    Press({90, 51});
    Drag({90, 51});
    EXPECT_TRUE(TakeCalls().isEmpty()) << "no move yet";
    // The ring takes the pointer's own angle, not the turn since the press: press and drag both
    // lie at 90 degrees, and the ring still goes from 0 to 90.
    Drag({100, 51}); // 90 degrees
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("SetTempo 0 at 6")});
    Drag({51, 100}); // 180: held at 120
    EXPECT_EQ(wheel.outerAngle(), 120);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("SetTempo 0 at 8")});
    Release({51, 100});
    EXPECT_FALSE(wheel.MovingOuterDial());
    EXPECT_EQ(wheel.outerAngle(), 0);
    EXPECT_EQ(wheel.lastOuterAngle(), 0);
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetTempo 0 at 0"), QStringLiteral("SyncPosition 1")}));

    // A move by program counts as holding the ring. The next one adds up to -130, which is held at
    // -120 and so gets rate -8.
    wheel.AutoMoveOuterDialToPosition(-30);
    EXPECT_TRUE(wheel.MovingOuterDial());
    wheel.AutoMoveOuterDialByAmount(-100);
    EXPECT_EQ(wheel.outerAngle(), -120);
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetTempo 0 at -3"), QStringLiteral("SetTempo 0 at -8")}));
}

TEST_F(JogWheels, ARingOnAStutteringOrEmptyDeckTurnsButLeavesTheDeckAlone) {
    // First an empty deck, then a loaded one that stutters: either state must keep the rate from
    // reaching the deck.
    for (const bool loaded : {false, true}) {
        Env().loaded[1] = loaded;
        deck.props.IsStuttering = loaded;
        wheel.AutoMoveOuterDialToPosition(45);
        EXPECT_EQ(wheel.outerAngle(), 45);
        EXPECT_EQ(wheel.lastOuterAngle(), 0);
        EXPECT_EQ(deck.props.CurrentPitchBoost, 0);
        EXPECT_TRUE(TakeCalls().isEmpty());
        wheel.JogWheelStop(); // the release clears the boost and syncs in any case
        EXPECT_EQ(TakeCalls(),
                  (QStringList{QStringLiteral("SetTempo 0 at 0"), QStringLiteral("SyncPosition 1")}));
    }
}

TEST_F(JogWheels, AReleaseAtRestDoesNothingAndOneStopEndsOnlyTheInnerDialWhenBothAreHeld) {
    wheel.JogWheelStop();
    EXPECT_TRUE(TakeCalls().isEmpty());
    // Both dials are now held, the inner one by the press and the ring by the program's move, so
    // it takes two stops to let go of them.
    Press({51, 28});
    wheel.AutoMoveOuterDialToPosition(30);
    wheel.JogWheelStop();
    EXPECT_FALSE(wheel.MovingInnerDial());
    EXPECT_TRUE(wheel.MovingOuterDial());
    EXPECT_EQ(wheel.outerAngle(), 30);
    wheel.JogWheelStop();
    EXPECT_FALSE(wheel.MovingOuterDial());
    EXPECT_EQ(wheel.outerAngle(), 0);
}

TEST_F(JogWheels, WhileTheDeckLoadsAPressIsNotTakenButAReleaseStillLetsGo) {
    Env().loaded[1] = true;
    deck.props.LockedWhilstLoading = true;
    Press({90, 51});
    EXPECT_FALSE(wheel.MovingOuterDial());
    Release({90, 51});

    deck.props.LockedWhilstLoading = false;
    Press({90, 51});
    deck.props.LockedWhilstLoading = true;
    Drag({100, 51});
    EXPECT_EQ(wheel.outerAngle(), 0) << "drags are ignored";
    Release({100, 51});
    EXPECT_FALSE(wheel.MovingOuterDial());
    // One pair of calls for the whole test: the refused press, its release and the ignored drag
    // recorded nothing.
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetTempo 0 at 0"), QStringLiteral("SyncPosition 1")}));
}

TEST_F(JogWheels, WithoutARackNothingMoves) {
    // Closing the rack leaves the wheel object alive, so the calls below still reach it and have
    // to be turned down.
    rack.Close();
    wheel.AutoMoveInnerDial(30);
    wheel.AutoMoveOuterDialToPosition(30);
    Press({90, 51});
    EXPECT_EQ(wheel.innerAngle(), 0);
    EXPECT_EQ(wheel.outerAngle(), 0);
    EXPECT_FALSE(wheel.MovingOuterDial());
}

} // namespace
