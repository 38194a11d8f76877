// Position, shuttle and jog moves on the real decks and wheels, the ring of current decks with
// a hidden pair, and the deck's popup menus, on the real rack window.
#include "ActionsOnRack.h"

#include "audio/environment/ModAmbiro.h"
#include "controllers/DJControllerActions.h"
#include "controls/JogWheel.h"
#include "rack/devices/RackDeviceCanvas.h"

#include <cmath>
#include <limits>

namespace {

using namespace actions;

// An ASSERT that fails in SetUp keeps the test body from running, so the tests below can count on
// a loaded deck 1.
struct Moves : ActionsOnRack {
    void SetUp() override {
        ActionsOnRack::SetUp();
        ASSERT_TRUE(LoadDeck(1));
    }
    double Position() { return ModAmbiro::Ambiro->GetPosition(1); }
    double Duration() { return ModAmbiro::Ambiro->GetDuration(1); }
    JogWheel& Wheel() { return rack->Get<JogWheel>(QStringLiteral("CDJogWheel"), 1); }
    QuendalF& Deck() { return rack->Deck(1); }
};

TEST_F(Moves, PositionMovesAreHeldAtTheStartAndDroppedPastTheEnd) {
    ModAmbiro::Ambiro->SetPosition(1, 4);
    // 4 - 10 would be -6, which is held at 0.
    Call("CDPlayer_MovePositionByAmount", {Int(-10), Int(1)});
    EXPECT_NEAR(Position(), 0, 0.001);
    Call("CDPlayer_MovePositionByAmount", {Int(3), Int(1)});
    EXPECT_NEAR(Position(), 3, 0.001);
    // Clears what the moves so far have sent, so that the DrawTime check below sees the last move
    // alone.
    Sent();
    // Five seconds before the end, a move of 10 would land 5 past it. Unlike at the start, the
    // move is dropped, not shortened, and the deck does not go on to another track.
    ModAmbiro::Ambiro->SetPosition(1, Duration() - 5);
    Call("CDPlayer_MovePositionByAmount", {Int(10), Int(1)});
    EXPECT_NEAR(Position(), Duration() - 5, 0.001);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_FALSE(Sent().contains(QStringLiteral("DrawTime"))) << "the time is not even redrawn";

    // Fractions: held to the track, NaN names no place.
    Call("CDPlayer_MoveToPositionFraction", {Real(0.5), Int(1)});
    EXPECT_NEAR(Position(), Duration() / 2, 0.001);
    // The deck stands at the middle from the call before, so a NaN taken as 0 or as the end would
    // show.
    Call("CDPlayer_MoveToPositionFraction", {Real(std::numeric_limits<double>::quiet_NaN()), Int(1)});
    EXPECT_NEAR(Position(), Duration() / 2, 0.001);
    Call("CDPlayer_MoveToPositionFraction", {Real(-0.5), Int(1)});
    EXPECT_NEAR(Position(), 0, 0.001);
}

TEST_F(Moves, AStutteringDeckMovesItsStutterPointAndKeepsStuttering) {
    ModAmbiro::Ambiro->SetPosition(1, 4);
    Call("JogWheel_MoveByAmount", {Int(25), Int(1)});
    ASSERT_TRUE(Deck().props.IsStuttering) << "a first turn of the dial starts the stutter";
    EXPECT_FALSE(Call("JogWheel_IsMoving", {Int(1)}).integer) << "only the mouse holds the dial";
    // Read after the dial's first turn, so what that turn did to the stutter point is not counted
    // in the move of 2 below.
    const double start = Deck().props.LastCueLocation;
    Call("CDPlayer_MovePositionByAmount", {Int(2), Int(1)});
    EXPECT_TRUE(Deck().props.IsStuttering);
    EXPECT_NEAR(Deck().props.LastCueLocation, start + 2, 0.001);
    Call("CDPlayer_MoveToPositionFraction", {Real(0.5), Int(1)});
    EXPECT_TRUE(Deck().props.IsStuttering);
    EXPECT_NEAR(Deck().props.LastCueLocation, Duration() / 2, 0.001);
    // 250 degrees of the dial are one second of stutter point.
    Call("JogWheel_MoveByAmount", {Int(125), Int(1)});
    EXPECT_NEAR(Deck().props.LastCueLocation, Duration() / 2 + 0.5, 0.001);
}

TEST_F(Moves, ShuttlePositionsAreFractionsOfTheRingsTravel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double position;
        bool moving;  // the ring is held off its rest
        double angle; // degrees
    };
    // The angle is the position times 120, held to -120..120: 0.5 gives 60, -0.25 gives -30, and 2
    // stops at 120. 0.001 would be 0.12 degrees and reads 0, yet the ring still counts as held;
    // the exact 0 lets it go. NaN ends at the lower stop.
    const Case cases[] = {
        {0.5, true, 60},   {0.001, true, 0},   {2, true, 120}, {-1e300, true, -120},
        {nan, true, -120}, {1e300, true, 120}, {0, false, 0},  {-0.25, true, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Call("ShuttleWheel_MoveToPosition", {Real(c.position), Int(1)});
        EXPECT_EQ(Wheel().MovingOuterDial(), c.moving);
        EXPECT_EQ(Call("ShuttleWheel_IsMoving", {Int(1)}).integer, c.moving);
        EXPECT_EQ(Wheel().outerAngle(), c.angle);
    }
    // The last case left the ring at -30; 200 degrees go past the stop whether counted from there
    // or from rest.
    Call("ShuttleWheel_MoveByAmount", {Int(200), Int(1)});
    EXPECT_EQ(Wheel().outerAngle(), 120) << "the ring stops at 120";
}

TEST_F(Moves, AShuttleStopsWhileItsDeckLoadsButDoesNotMove) {
    Call("ShuttleWheel_MoveByAmount", {Int(40), Int(1)});
    StartLoad(1, 2);
    // Refused because the deck is loading, so the angle keeps the 40 degrees from before the load.
    Call("ShuttleWheel_MoveByAmount", {Int(40), Int(1)});
    EXPECT_EQ(Wheel().outerAngle(), 40);
    // The stop must get through during a load, or the ring would stay held; it also brings the
    // angle back to 0.
    Call("ShuttleWheel_Stop", {Int(1)});
    EXPECT_FALSE(Wheel().MovingOuterDial());
    EXPECT_EQ(Wheel().outerAngle(), 0);
    // The load has to end first, since the shuttle move that follows would be refused while it
    // runs.
    ASSERT_TRUE(Settle(1));
    // The jog timers' stop ends a shuttle too.
    Call("ShuttleWheel_MoveToPosition", {Real(-0.5), Int(1)});
    DJControllerActions::Shared_JogWheel_Stop(1);
    EXPECT_FALSE(Wheel().MovingOuterDial());
}

TEST_F(ActionsOnRack, TheCurrentDeckGoesRoundTheRingOverAHiddenPair) {
    struct Case {
        int hiddenPair; // 0: both shown
        int current;
        const char* action;
        int expected;
    };
    // Pair 1 is decks 1 and 2, pair 2 is decks 3 and 4. With pair 2 hidden, next from 2 passes
    // over 3 and 4 and comes round to 1; with pair 1 hidden, previous from 3 passes over 2 and 1
    // and ends at 4. The last case leaves pair 1 hidden and deck 3 current, which the checks after
    // the loop rely on.
    const Case cases[] = {
        {0, 4, "Rack_SelectNextCDPlayer", 1},     {0, 1, "Rack_SelectPreviousCDPlayer", 4},
        {0, 2, "Rack_SelectNextCDPlayer", 3},     {2, 2, "Rack_SelectNextCDPlayer", 1},
        {2, 2, "Rack_SelectPreviousCDPlayer", 1}, {2, 1, "Rack_SelectPreviousCDPlayer", 2},
        {1, 3, "Rack_SelectNextCDPlayer", 4},     {1, 3, "Rack_SelectPreviousCDPlayer", 4},
        {1, 4, "Rack_SelectNextCDPlayer", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hiddenPair) + ": " + c.action + " from " + std::to_string(c.current));
        // Brings back the pair an earlier case hid, so that a case starts with no more than its
        // own pair hidden.
        for (int pair = 1; pair <= 2; ++pair) {
            auto& device = rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), pair);
            if (pair != c.hiddenPair && device.Hidden())
                device.Show();
        }
        rack->SetCurrentTabbableControl(c.current);
        if (c.hiddenPair != 0)
            HidePair(c.hiddenPair);
        Call(c.action);
        EXPECT_EQ(Call("Rack_GetCurrentCDPlayer").integer, c.expected);
    }
    // A deck of a hidden pair and a deck the rack lacks are not selected.
    Call("Rack_SelectCDPlayer", {Int(2)});
    Call("Rack_SelectCDPlayer", {Int(5)});
    EXPECT_EQ(Call("Rack_GetCurrentCDPlayer").integer, 3);
    Call("Rack_SelectCDPlayer", {Int(4)});
    EXPECT_EQ(Call("Rack_GetCurrentCDPlayer").integer, 4);
    // This takes away the actions' access to the rack, while the fixture still owns the window and
    // its current deck. The getter then answers 1 although deck 4 is current, and the select has
    // nothing to act on, so deck 4 is still current once the rack is set again.
    ModPrefs::SetMyRack(nullptr);
    EXPECT_EQ(Call("Rack_GetCurrentCDPlayer").integer, 1);
    Call("Rack_SelectNextCDPlayer");
    ModPrefs::SetMyRack(rack.get());
    EXPECT_EQ(Call("Rack_GetCurrentCDPlayer").integer, 4);
}

TEST_F(ActionsOnRack, ADecksMenusWaitForEveryLoadAndNeedAListOrATrack) {
    // The answer is no chosen action, so an opened menu changes nothing on the deck and the test
    // can go by the number of menus alone.
    boxes.SetPopupMenuAnswer([](QMenu&, const QPoint&, QAction*) -> QAction* { return nullptr; });
    Call("CDPlayer_ShowTrackSelectContextualMenu", {Int(1)});
    Call("CDPlayer_ShowStartTimeContextualMenu", {Int(1)});
    EXPECT_EQ(boxes.PopupMenus(), 0) << "an empty deck";
    ASSERT_TRUE(LoadDeck(1));
    // The load is on deck 3 while the menus asked for are deck 1's: a load on another deck holds
    // them back too.
    StartLoad(3, 1);
    Call("CDPlayer_ShowTrackSelectContextualMenu", {Int(1)});
    Call("CDPlayer_ShowStartTimeContextualMenu", {Int(1)});
    EXPECT_EQ(boxes.PopupMenus(), 0) << "deck 3 loads";
    ASSERT_TRUE(Settle(3));
    Call("CDPlayer_ShowTrackSelectContextualMenu", {Int(1)});
    Call("CDPlayer_ShowStartTimeContextualMenu", {Int(1)});
    // The count runs on through the test: these two are the first menus to open, as the four calls
    // before added none.
    EXPECT_EQ(boxes.PopupMenus(), 2);
    // A list is enough for the track menu.
    rack->Deck(2).props.myPlaylist = NewList();
    Call("CDPlayer_ShowTrackSelectContextualMenu", {Int(2)});
    Call("CDPlayer_ShowStartTimeContextualMenu", {Int(2)});
    // One more, not two: deck 2 has a list but no loaded track, so its start time menu stays
    // closed.
    EXPECT_EQ(boxes.PopupMenus(), 3);
}

} // namespace
