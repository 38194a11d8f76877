// The deck's events on the test rack: its repaint, mouse presses passed to the mouse
// controllers, focus and backdrops, the modes, and the track list's durations.
#include "deck/DeckFixture.h"
#include "support/qt/MouseEvents.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

using DeckEvents = DeckOnTestRack;

// Cuts the bare script name out of a recorded call: everything after the first colon, then
// everything before the first bracket, so "c:DrawTime(...)" gives "DrawTime". An empty string,
// such as value() returns for an index past the end of the list, stays empty and so matches no
// script name.
QString Script(const QString& line) {
    return line.section(u':', 1).section(u'(', 0, 0);
}

TEST_F(DeckEvents, APaintSendsEveryDisplaysScriptInOrderAndFeedsTheDecksBetweenSteps) {
    Load(1, 3, 2, 10);
    // Empties the log and zeroes the task counter, so that what is counted below comes from
    // Refresh() alone.
    TakeCalls();
    env->tasks = 0;
    Deck().Refresh();
    QStringList scripts;
    for (const QString& call : TakeCalls())
        scripts << Script(call);
    EXPECT_EQ(scripts, (QStringList{QStringLiteral("DrawTime"), QStringLiteral("DrawTrack"),
                                    QStringLiteral("SetTimeModeIndicator"),
                                    QStringLiteral("SetPlayModeIndicator"), QStringLiteral("DrawTempo"),
                                    QStringLiteral("DrawBPM"), QStringLiteral("SetPitchLockLight"),
                                    QStringLiteral("SetCueLight"), QStringLiteral("SetPlayLight")}));
    // ScriptedEnvironment counts each TaskAllChannels() call. Nine scripts and nine calls mean
    // that a full repaint keeps handing time to the audio. A script added to the repaint changes
    // the list above and may change this number too.
    EXPECT_EQ(env->tasks, 9);
}

TEST_F(DeckEvents, AHiddenDeckDrawsNothingAndStillSendsEveryScript) {
    Load(1, 3, 2, 10);
    Deck().Refresh();
    // Device 1 is the pair that holds decks 1 and 2, so hiding it hides deck 1.
    rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 1).hidden = true;
    // A QImage shares its pixels until one of its holders is painted on, so this copy keeps the
    // old picture even if the deck were to draw.
    const QImage before = Deck().Surface();
    const QString line = rack.TitleLine(1).Text();
    TakeCalls();
    Deck().DrawAllGraphics();
    EXPECT_EQ(Deck().Surface(), before);
    EXPECT_EQ(rack.TitleLine(1).Text(), line);
    // The same nine scripts as a visible deck's repaint: hiding stops the drawing on the surface
    // and the title line, not the messages to the controllers.
    EXPECT_EQ(TakeCalls().size(), 9);
}

TEST_F(DeckEvents, PressesAndReleasesGoToTheMouseControllersWithTheModifiers) {
    TestDeck& deck3 = Deck(3);
    SendMouse(deck3, QEvent::MouseButtonPress, {10, 20}, Qt::ShiftModifier);
    SendMouse(deck3, QEvent::MouseButtonRelease, {12, 20}, Qt::ShiftModifier);
    SendMouse(deck3, QEvent::MouseButtonPress, {5, 6}, Qt::ControlModifier | Qt::AltModifier);
    SendMouse(deck3, QEvent::MouseButtonRelease, {5, 6});
    // The arguments are the deck, 1 for a press or 0 for a release, the position, and for a press
    // five flags. Shift sets the fourth flag, Control with Alt the first two. A release carries
    // its position alone, even when Shift is still held as in the second event.
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("m:ReceiveEvent(3,1,10,20,false,false,false,true,false)"),
                           QStringLiteral("m:ReceiveEvent(3,0,12,20)"),
                           QStringLiteral("m:ReceiveEvent(3,1,5,6,true,true,false,false,false)"),
                           QStringLiteral("m:ReceiveEvent(3,0,5,6)")}));
}

TEST_F(DeckEvents, WhileLoadingAPressSendsNothingAndItsReleaseIsSent) {
    // The lock is set by hand, so no load has to run. The press and the release use different
    // positions, which shows that the one call logged is the release at 11,21 and not a late
    // press.
    Deck(2).props.LockedWhilstLoading = true;
    SendMouse(Deck(2), QEvent::MouseButtonPress, {10, 20});
    SendMouse(Deck(2), QEvent::MouseButtonRelease, {11, 21});
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("m:ReceiveEvent(2,0,11,21)")});
}

// Hands the event straight to the widget and returns once it is handled. The application's own
// focus widget doesn't change, so tests that use this need no active window.
void Focus(QWidget& widget, QEvent::Type type) {
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(DeckEvents, TheBackdropFollowsFocusLayoutAndPitchLockUse) {
    struct Case {
        int current;
        bool focus, minimised, usePitchLock;
        const char* backdrop;
    };
    // All rows look at deck 3. When it is current, its focus flag chooses between withfocus and
    // inactivefocus; when another deck is current the picture is nofocus, whatever the flag says.
    // The layout comes next: a minimised deck's picture has no pitch lock variant, so usePitchLock
    // matters just for the full-size ones.
    const Case cases[] = {
        {3, true, true, true, "cdplayerback_withfocus_minimised"},
        {3, true, false, true, "cdplayerback_withfocus_pitchlockon"},
        {3, true, false, false, "cdplayerback_withfocus_pitchlockoff"},
        {3, false, true, false, "cdplayerback_inactivefocus_minimised"},
        {3, false, false, true, "cdplayerback_inactivefocus_pitchlockon"},
        {3, false, false, false, "cdplayerback_inactivefocus_pitchlockoff"},
        {1, true, true, true, "cdplayerback_nofocus_minimised"},
        {2, true, false, true, "cdplayerback_nofocus_pitchlockon"},
        {4, false, false, false, "cdplayerback_nofocus_pitchlockoff"},
    };
    for (const Case& c : cases) {
        // One rack serves all the rows, so each row must set all four inputs or it would inherit
        // the values of the row before.
        rack.SetCurrentCDPlayer(c.current);
        Deck(3).props.HasFocus = c.focus;
        rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 2).minimised = c.minimised;
        // A global preference; the fixture's `preferences` member puts it back when the test ends.
        ModPrefs::PrefsPitchLockUsePitchLock = c.usePitchLock;
        Deck(3).SetBackdrop(false);
        EXPECT_EQ(Deck(3).Backdrop(), SkinPictures::Named(QString::fromLatin1(c.backdrop))) << c.backdrop;
    }
}

TEST_F(DeckEvents, SetBackdropRepaintsOnlyWhenThePictureChangedAndWasAskedTo) {
    TestDeck& deck = Deck(2);
    deck.repaints = 0;
    deck.SetBackdrop(false); // the test rack's backdrop was another picture
    EXPECT_EQ(deck.repaints, 0);
    // Making deck 2 current changes its picture from a nofocus one, so the first call below
    // repaints. The second finds the same picture and adds nothing, which leaves the count at 1.
    rack.SetCurrentCDPlayer(2);
    deck.SetBackdrop(true);
    deck.SetBackdrop(true);
    EXPECT_EQ(deck.repaints, 1);
    // The corner pixel shows that the new backdrop reached the surface and was not just
    // remembered.
    EXPECT_EQ(deck.Surface().pixel(0, 0), deck.Backdrop().pixel(0, 0));
}

TEST_F(DeckEvents, FocusEventsTellTheControllersTheCurrentDeckAndChooseTheBackdrop) {
    rack.SetCurrentCDPlayer(2);
    Focus(Deck(2), QEvent::FocusIn);
    EXPECT_TRUE(Deck(2).props.HasFocus);
    EXPECT_EQ(Deck(2).Backdrop(), SkinPictures::Named(QStringLiteral("cdplayerback_withfocus_pitchlockon")));
    // The filter leaves out the other scripts. Exactly one notice may stand in the log since the
    // test began, so SetCurrentCDPlayer() and the focus event together must not send it twice.
    EXPECT_EQ(TakeCalls().filter(QStringLiteral("CurrentCDPlayerHasChanged")),
              QStringList{QStringLiteral("c:CurrentCDPlayerHasChanged(inNewPlayerIndex,2)")});
    Focus(Deck(2), QEvent::FocusOut); // the library grid took the focus
    EXPECT_FALSE(Deck(2).props.HasFocus);
    // Deck 2 is still the current deck after losing the focus, hence inactivefocus and not
    // nofocus, and no new notice below.
    EXPECT_EQ(Deck(2).Backdrop(),
              SkinPictures::Named(QStringLiteral("cdplayerback_inactivefocus_pitchlockon")));
    EXPECT_EQ(TakeCalls().filter(QStringLiteral("CurrentCDPlayerHasChanged")), QStringList{});
}

TEST_F(DeckEvents, TabbingBetweenDecksMovesTheFocusAndTheBackdrops) {
    // Here real focus events are wanted, and Qt sends them to widgets of an active window. The
    // events are processed before focus is asked for, so that the activation has arrived.
    rack.Window().show();
    rack.Window().activateWindow();
    QApplication::processEvents();
    // ClickFocus keeps the decks out of Qt's own Tab order, so the focus moves through
    // SetCurrentTabbableControl().
    EXPECT_EQ(Deck(1).focusPolicy(), Qt::ClickFocus);
    rack.SetCurrentTabbableControl(1);
    QApplication::processEvents();
    ASSERT_TRUE(Deck(1).props.HasFocus) << "the offscreen window took no focus";
    // Drops what deck 1's focus sent, so the notice looked for below belongs to the move to deck
    // 2.
    TakeCalls();
    rack.SetCurrentTabbableControl(2);
    QApplication::processEvents();
    EXPECT_EQ(Deck(1).Backdrop(), SkinPictures::Named(QStringLiteral("cdplayerback_nofocus_pitchlockon")));
    EXPECT_EQ(Deck(2).Backdrop(), SkinPictures::Named(QStringLiteral("cdplayerback_withfocus_pitchlockon")));
    EXPECT_TRUE(TakeCalls().contains(QStringLiteral("c:CurrentCDPlayerHasChanged(inNewPlayerIndex,2)")));
}

TEST_F(DeckEvents, ModesOutsideZeroToThreeAreRefusedAndTheModeInForceSentAgain) {
    Deck().SetPlayMode(3);
    // Both 7 and -1 leave mode 3 in place, yet each call sends the indicator again. That is why
    // the log below holds three identical play mode lines, and two time mode lines for the calls
    // with 2 and 7.
    Deck().SetPlayMode(7);
    Deck().SetPlayMode(-1);
    EXPECT_EQ(Deck().props.PlayMode, 3);
    EXPECT_TRUE(Shows(Deck(), "nexton", {184, 12}));
    Deck().SetTimeMode(2);
    Deck().SetTimeMode(7);
    EXPECT_EQ(Deck().props.TimeMode, 2);
    EXPECT_EQ(TakeCalls(), (QStringList{QStringLiteral("c:SetPlayModeIndicator(inPlayer,1,inPlayMode,3)"),
                                        QStringLiteral("c:SetPlayModeIndicator(inPlayer,1,inPlayMode,3)"),
                                        QStringLiteral("c:SetPlayModeIndicator(inPlayer,1,inPlayMode,3)"),
                                        QStringLiteral("c:SetTimeModeIndicator(inPlayer,1,inTimeMode,2)"),
                                        QStringLiteral("c:SetTimeModeIndicator(inPlayer,1,inTimeMode,2)")}))
        << "no movie: the time is not redrawn";
    Load(1, 1, 1, 10);
    Deck().SetTimeMode(0);
    // The indicator comes first and DrawTime second. value(1) returns an empty string if there is
    // no second call, so the test fails instead of reading past the end.
    EXPECT_EQ(Script(TakeCalls().value(1)), QStringLiteral("DrawTime")) << "with a movie the time is redrawn";
}

TEST_F(DeckEvents, TogglesCycleAndPitchLockPressesItsButton) {
    // Both modes start at 0 because the fixture sets the preferences before the rack opens its
    // decks; the fourth toggle wraps from 3 to 0.
    for (const int expected : {1, 2, 3, 0}) {
        Deck().TogglePlayMode();
        Deck().ToggleTimeMode();
        EXPECT_EQ(Deck().props.PlayMode, expected);
        EXPECT_EQ(Deck().props.TimeMode, expected);
    }
    Deck().TogglePitchLock();
    EXPECT_TRUE(Deck().props.PitchLockOn);
    EXPECT_TRUE(Shows(Deck(), "PressedPitchToggleButtonDown", {299, 27}));
    // Pressed pictures end on a timer, and the stepped clock moves when a test advances it. The
    // button therefore stays down until these 100 ms pass, while PitchLockOn is already set.
    clock.AdvanceMs(100);
    EXPECT_TRUE(Shows(Deck(), "PressedPitchToggleButtonUp", {299, 27}));
    EXPECT_TRUE(Shows(Deck(), "greenledon", {366, 16}));
}

TEST(DeckOpening, ModesComeFromThePreferencesAndOutOfRangeValuesTakeTheDefaults) {
    struct Case {
        int playMode, timeMode;
        bool usePitchLock, pitchLockOn;
        int expectedPlay, expectedTime;
        bool expectedLock;
    };
    // The second row shows that the defaults differ: play mode 9 becomes 0, time mode -4 becomes
    // 1. In the third row a time mode of 0 is in range and stays 0. The lock starts on just when
    // it is both in use and on by default.
    for (const Case& c : {Case{2, 3, true, true, 2, 3, true}, Case{9, -4, false, true, 0, 1, false},
                          Case{3, 0, true, false, 3, 0, false}}) {
        // Must come before the rack: decks read the preferences as they open, and being destroyed
        // in reverse order, the rack goes before the old values are put back. The fixture opens
        // its rack too early for this, so the test doesn't use it.
        DeckPreferences preferences;
        ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode = c.playMode;
        ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode = c.timeMode;
        ModPrefs::PrefsPitchLockUsePitchLock = c.usePitchLock;
        ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn = c.pitchLockOn;
        TestRack rack;
        const DeckProperties& props = rack.Deck(4).props;
        EXPECT_EQ(props.PlayMode, c.expectedPlay);
        EXPECT_EQ(props.TimeMode, c.expectedTime);
        EXPECT_EQ(props.PitchLockOn, c.expectedLock);
        EXPECT_EQ(props.LastDrawnTimeDigits, (std::array<int, 8>{0, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(rack.Deck(4).ButtonCount(), 8);
        EXPECT_FALSE(rack.Deck(4).props.myPlaylist);
    }
}

TEST_F(DeckEvents, DurationSumsSkipEntryZeroAndAbsentEntries) {
    // Five entries of 10 s. From entry 1 the remaining ones are 2 to 5, so 40 s; before entry 5
    // come 1 to 4, also 40 s. The current entry counts in neither sum.
    Load(1, 5, 1, 0, 10);
    Deck().CalculateDurationOfPreviousTracks(1);
    Deck().CalculateDurationOfRemainingTracks(1);
    EXPECT_EQ(Deck().props.PreviousTracksDuration, 0);
    EXPECT_EQ(Deck().props.RemainingTracksDuration, 40);
    Deck().CalculateDurationOfPreviousTracks(5);
    Deck().CalculateDurationOfRemainingTracks(5);
    EXPECT_EQ(Deck().props.PreviousTracksDuration, 40);
    EXPECT_EQ(Deck().props.RemainingTracksDuration, 0);
    Deck().props.myPlaylist->Tracks[3] = nullptr;
    // From -1 the sum starts at the list's beginning; with entry 3 gone it adds entries 1, 2, 4
    // and 5, again 40 s.
    Deck().CalculateDurationOfRemainingTracks(-1); // after a failed first load
    EXPECT_EQ(Deck().props.RemainingTracksDuration, 40);
    // Without a list both sums must be set to 0; each still holds 40 from above.
    Deck().props.myPlaylist = nullptr;
    Deck().CalculateDurationOfRemainingTracks(1);
    Deck().CalculateDurationOfPreviousTracks(3);
    EXPECT_EQ(Deck().props.RemainingTracksDuration, 0);
    EXPECT_EQ(Deck().props.PreviousTracksDuration, 0);
}

TEST_F(DeckEvents, LongSumsFeedThePlayingDecksAtEveryTenthEntry) {
    Load(1, 25, 1, 0, 2);
    env->tasks = 0;
    Deck().CalculateDurationOfRemainingTracks(1);
    // Entries 2 to 25 are 24 tracks of 2 s.
    EXPECT_EQ(Deck().props.RemainingTracksDuration, 48);
    EXPECT_EQ(env->tasks, 2); // entries 10 and 20
}

TEST_F(DeckEvents, DecksThreeAndFourBelongToTheSecondPairAndTheThirdHider) {
    EXPECT_EQ(Deck(1).myHider(), &rack.Hider(1));
    EXPECT_EQ(Deck(2).myHider(), &rack.Hider(1));
    EXPECT_EQ(Deck(3).myHider(), &rack.Hider(3));
    EXPECT_EQ(Deck(4).myHider(), &rack.Hider(3));
    rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 2).hidden = true;
    rack.Device(QStringLiteral("RackDeviceCDPlayerPairs"), 2).minimised = true;
    EXPECT_TRUE(Deck(4).Hidden());
    EXPECT_TRUE(Deck(3).Minimised());
    EXPECT_FALSE(Deck(2).Hidden());
    // Once the rack is closed the decks still answer, with fixed values: deck 1 counts as hidden
    // though its pair never was, and deck 3 as not minimised though its pair was set so above.
    rack.Close();
    EXPECT_TRUE(Deck(1).Hidden());
    EXPECT_FALSE(Deck(3).Minimised());
    EXPECT_EQ(Deck(1).myHider(), nullptr);
}

} // namespace
