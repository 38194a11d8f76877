// The shipped mouse bundle on the real rack: a press in each area of its click map, on a deck
// shown whole or minimised, does what the row says; a held pitch-bend button bends until its
// release; a press on a deck that is loading does nothing.
#include "ShippedBundles.h"

#include "deck/QuendalF.h"
#include "rack/devices/RackDeviceCanvas.h"
#include "support/qt/MouseEvents.h"

#include <algorithm>
#include <functional>
#include <map>

namespace actions {
namespace {

using bundletables::ClickRow;

// Deck 1 is loaded before the test body starts, so the checks can act on it at once. An ASSERT
// that fails in SetUp keeps the body from running on an empty deck.
struct MouseBundle : ShippedBundles {
    void SetUp() override {
        ShippedBundles::SetUp();
        // LoadBundles creates the stepped clock, so it has to come before anything that calls Hold
        // or Settle.
        LoadBundles();
        ASSERT_TRUE(LoadDeck(1));
    }

    QuendalF& Deck1() { return rack->Deck(1); }
    void Press(const ClickRow& row) { SendMouse(Deck1(), QEvent::MouseButtonPress, row.area.center()); }
    void Release(const ClickRow& row) { SendMouse(Deck1(), QEvent::MouseButtonRelease, row.area.center()); }
    void Tap(const ClickRow& row) {
        Press(row);
        Release(row);
    }
    std::map<QString, std::function<void(const ClickRow&)>> Checks();
};

std::map<QString, std::function<void(const ClickRow&)>> MouseBundle::Checks() {
    std::map<QString, std::function<void(const ClickRow&)>> checks;
    // Each shared check takes a closure that fires the row once, and here that closure is a mouse
    // tap. The init capture copies the check, because the map it comes from is a temporary that
    // ends with this loop.
    for (auto& [action, check] : DeckOneTapChecks())
        checks.emplace(action, [this, check = check](const ClickRow& row) { check([&] { Tap(row); }); });
    const auto deck = std::vector<Value>{Int(1)};
    checks.insert({
        {"CDPlayer_PitchBend_Start",
         [this, deck](const ClickRow& row) {
             Call("CDPlayer_PlayCDPlayer", deck);
             // A row whose arguments contain "-1" must bend to -1, and any other row to 1.
             const int direction = row.arguments.contains(QStringLiteral("-1")) ? -1 : 1;
             Press(row);
             Hold(300);
             EXPECT_EQ(Deck1().props.PitchBendMode, direction) << "bending while held";
             Release(row);
             Hold(200);
             EXPECT_EQ(Deck1().props.PitchBendMode, 0);
             Call("CDPlayer_CueCDPlayer", deck);
         }},
        {"CDPlayer_ShowTrackSelectContextualMenu",
         [this, deck](const ClickRow& row) {
             // Counted relative to the menus already shown, since the action may have a row in
             // both layouts.
             const int menus = boxes.PopupMenus();
             Tap(row);
             EXPECT_EQ(boxes.PopupMenus(), menus + 1) << "the menu of the deck's tracks";
         }},
    });
    return checks;
}

TEST_F(MouseBundle, AClickInEachAreaOfTheClickMapDoesWhatItSaysInBothLayouts) {
    const QList<ClickRow> rows = bundletables::ClickMap();
    // An empty or badly read click map would let the loops below pass without checking a single
    // row.
    ASSERT_GE(rows.size(), 15) << "the click map is read from the bundle";
    auto checks = Checks();
    for (const bool minimised : {false, true}) {
        // The deck is never restored, so the pass over the whole deck has to come first.
        if (minimised)
            rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), 1).Minimise();
        ASSERT_EQ(Deck1().Minimised(), minimised);
        for (const ClickRow& row : rows) {
            if (row.minimised != minimised)
                continue;
            SCOPED_TRACE(row.said.toStdString() + (minimised ? " (minimised)" : ""));
            const auto check = checks.find(row.action);
            // An action added to the click map needs an entry in Checks() or DeckOneTapChecks(),
            // or the test stops here.
            ASSERT_NE(check, checks.end()) << "no check for " << row.action.toStdString();
            // A row is marked as held exactly when its action ends in _Start.
            EXPECT_EQ(row.held, row.action.endsWith(QStringLiteral("_Start")));
            check->second(row);
        }
    }
}

TEST_F(MouseBundle, APressOnALoadingDeckDoesNothing) {
    const QList<ClickRow> rows = bundletables::ClickMap();
    const auto play =
        std::ranges::find(rows, QStringLiteral("CDPlayer_PlayPauseCDPlayer"), &ClickRow::action);
    ASSERT_NE(play, rows.end());
    // The load is left running, and the lock asserted next proves that the tap lands in the middle
    // of it.
    StartLoad(1, 2);
    ASSERT_TRUE(Deck1().props.LockedWhilstLoading);
    Tap(*play);
    // Playing is read after the load has settled, so a press that was merely put off until then
    // would also be caught.
    ASSERT_TRUE(Settle(1));
    EXPECT_FALSE(ReadBool("CDPlayer_GetIsPlaying", {Int(1)}));
}

} // namespace
} // namespace actions
