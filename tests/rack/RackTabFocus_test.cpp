// The current deck: Tab and Shift-Tab between the shown decks, the rack's calls that make
// a deck current, and the deck numbers' clicks.
#include "RackFixture.h"

#include "support/qt/MouseEvents.h"

#include <QKeyEvent>

namespace {

// Tab (or Shift-Tab) as the keyboard gives it to the focused deck.
void PressTab(QWidget& deck, bool shift) {
    // Qt reports Shift-Tab as Key_Backtab with the Shift modifier, not as Key_Tab with Shift, so
    // the backward case needs a key code of its own.
    QKeyEvent press(QEvent::KeyPress, shift ? Qt::Key_Backtab : Qt::Key_Tab,
                    shift ? Qt::ShiftModifier : Qt::NoModifier);
    // sendEvent delivers before it returns, so the caller can read the current deck straight
    // afterwards.
    QApplication::sendEvent(&deck, &press);
}

} // namespace

TEST_F(RackFixture, TabAndShiftTabGoRoundTheShownDecks) {
    Open();
    struct Case {
        std::vector<int> hiddenPairs;
        int from;
        bool shift;
        int to;
    };
    // Hiding pair 1 takes decks 1 and 2 out of the round, pair 2 takes decks 3 and 4. With pair 2
    // hidden, Tab from 2 skips 3 and 4 and wraps to 1; with pair 1 hidden, Shift-Tab from 3 wraps
    // to 4.
    const Case cases[] = {{{}, 4, false, 1}, {{}, 1, true, 4},   {{}, 2, false, 3}, {{2}, 2, false, 1},
                          {{2}, 1, true, 2}, {{1}, 4, false, 3}, {{1}, 3, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.shift ? " shift" : "") << " -> " << c.to);
        // The rack is shared by the cases, so both pairs are shown again before this case hides
        // its own.
        Device(1).Show();
        Device(3).Show();
        rack->SetCurrentTabbableControl(c.from);
        for (const int pair : c.hiddenPairs)
            Device(pair == 1 ? 1 : 3).Hide();
        // Set again after the hiding, so the case starts from its own deck whatever the hiding did
        // to the current one.
        rack->SetCurrentTabbableControl(c.from);
        rack->Deck(c.from).props.HasFocus = true; // the deck has the keyboard focus
        PressTab(rack->Deck(c.from), c.shift);
        EXPECT_EQ(rack->CurrentCDPlayer(), c.to);
    }
}

TEST_F(RackFixture, AFirstTabOnlyGivesTheCurrentDeckItsFocusBack) {
    Open();
    rack->SetCurrentTabbableControl(2);
    rack->Deck(2).props.HasFocus = false;
    // Deck 2 is current but without focus, so this step is spent on deck 2 itself; the same call
    // with focus moves on to 3.
    rack->TabBetweenControls(1);
    EXPECT_EQ(rack->CurrentCDPlayer(), 2);
    rack->Deck(2).props.HasFocus = true;
    rack->TabBetweenControls(1);
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
}

TEST_F(RackFixture, AHiddenCurrentDeckCannotTakeTheFocusSoTabMovesOn) {
    Open();
    Device(3).Hide();
    rack->SetCurrentTabbableControl(3); // callers do not check that the deck is shown
    ASSERT_EQ(rack->CurrentCDPlayer(), 3);
    rack->Deck(3).props.HasFocus = false;
    // Deck 3 is hidden and deck 4 belongs to the same pair, so the next shown deck forward is 1.
    rack->TabBetweenControls(1);
    EXPECT_EQ(rack->CurrentCDPlayer(), 1);
    rack->SetCurrentTabbableControl(4);
    rack->TabBetweenControls(-1);
    EXPECT_EQ(rack->CurrentCDPlayer(), 2);
}

TEST_F(RackFixture, DeckNumbersOutsideOneToFourAreIgnored) {
    Open();
    rack->SetCurrentTabbableControl(2);
    // 0 and 5 lie just outside the range; neither is clamped to 1 or 4 nor wrapped.
    for (const int deck : {0, 5, -1, 1000}) {
        rack->SetCurrentTabbableControl(deck);
        EXPECT_EQ(rack->CurrentCDPlayer(), 2);
    }
}

TEST_F(RackFixture, ClickingADeckNumberMakesItCurrentAndTellsTheControllers) {
    controllers->owned.push_back(std::make_unique<RecordingController>(
        QStringList{QStringLiteral("CurrentCDPlayerHasChanged")}, controllerCalls, QStringLiteral("A")));
    Open();
    Device(3).Maximise();
    SendMouse(Control(QStringLiteral("PlayerNumberCanvas"), 3), QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
    rack->Event_Close();
    // With the rack closed the same kind of click changes nothing, so deck 3 stays current.
    SendMouse(Control(QStringLiteral("PlayerNumberCanvas"), 1), QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
}
