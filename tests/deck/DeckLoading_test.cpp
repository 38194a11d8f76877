// Loads into the real deck as the program runs them: libAmbiro.so's song loader on generated
// WAV files, its messages on the main event queue, the environment of output mode 2 (one
// movie a deck) or 1 (two, with the warm-up) on the virtual device, the test rack's controls.
#include "deck/DeckLoadingFixture.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <fstream>

namespace {

using namespace deckloading;

// Follows one deck through five loads and checks after each where it cued and how its gain knob
// stands. LoadNewTrack and the track-change calls return before the song loader is done, so each
// call is followed by RunUntilUnlocked before its outcome is read.
TEST_F(DeckLoading, ALoadCuesAtTheStartPointWithTheGainOfItsPeakLevel) {
    rack.TitleLine(1).SetText(QStringLiteral("Before"));
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    // Checked before the event loop runs: the lock is set inside LoadNewTrack itself, and so is
    // the copy of the title shown until then.
    EXPECT_TRUE(Deck().props.LockedWhilstLoading);
    EXPECT_EQ(Deck().props.LoadNewTrack_PreviouslyDisplayedTrackText, QStringLiteral("Before"));
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_EQ(Deck().props.LastCueLocation, 2.0);
    // The environment's position is compared with a tolerance because it comes from the movie's
    // own clock, while LastCueLocation is the stored start point and must match exactly.
    EXPECT_NEAR(ModAmbiro::Ambiro->GetPosition(1), 2.0, 0.01);
    // Against 512 as the full value, 256 is one half; the two entries loaded later give 384, three
    // quarters, and 512.
    EXPECT_EQ(GainKnob(), 256);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(Title().contains(list.Track(1)->Title())) << Title().toStdString();
    EXPECT_NE(ModAmbiro::MasterMovieStop_CallbackPointer[1], 0) << "the end of the track is watched";

    // A track change: no start point cues at 0; peak level 64 gives three quarters.
    Deck().NextTrack();
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 2);
    EXPECT_EQ(Deck().props.LastCueLocation, 0);
    EXPECT_EQ(GainKnob(), 384);

    // To the end of the previous entry, then the start point preference off.
    Deck().NextTrack();
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(GainKnob(), 512);
    EXPECT_EQ(Deck().props.LastCueLocation, 1.0);
    // The true argument asks for the end of the entry: the deck goes from entry 3 back to entry 2
    // and cues at that track's duration instead of at 0.
    Deck().PreviousTrack(true);
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.LastCueLocation, double(list.Track(2)->Duration()));
    // Entry 1 cued at 2.0 in the first load. With the preference off the same entry must cue at 0,
    // so its stored start point is ignored and not erased.
    ModPrefs::PrefsStartPointUseStartPoint = false;
    Deck().FirstTrack();
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.LastCueLocation, 0);
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckLoading, TheTitleLineShowsEachAnalysisInTurnThenTheTrack) {
    const int fresh = list.Add(DrumTrack(folder, "fresh.wav", 128, 4));
    ModPrefs::PrefsStartPointCalcOnLoad = true;
    ModPrefs::PrefsAutoGainCalcOnLoad = true;
    ModPrefs::PrefsBPMCalcOnLoad = true;
    // The count shows in the title as a countdown, so 3 samples give the texts ending in (3), (2)
    // and (1).
    ModPrefs::PrefsAutoGainImportSampleCount = 3;
    // The deck works on its own copy of the fixture's list, so it needs a new copy made after the
    // entry was added.
    Deck().props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
    // Empties the call log, so that what is read after the load comes from the load alone.
    TakeCalls();
    ASSERT_TRUE(LoadAsADrop(fresh));
    // Each text the title line shows goes to the controllers with it, so their log is its history.
    QStringList shown;
    const QString sent = QStringLiteral("c:DrawTrackLoadProgressMessage(inPlayer,1,inMessage,");
    // Keeps the calls that begin with the prefix, then cuts off the prefix and the closing
    // bracket, which leaves the bare message text.
    for (const QString& call : TakeCalls())
        if (call.startsWith(sent))
            shown << call.mid(sent.size()).chopped(1);
    const QString autoGain = ModLocalisation::Text_FindingAutoGain();
    // The comparison covers order and number too: start point first, then gain, then BPM. The gain
    // text comes once without a count before its countdown starts, which makes six texts in all.
    EXPECT_EQ(shown, (QStringList{ModLocalisation::Text_FindingStartPoint(), autoGain, autoGain + " (3)",
                                  autoGain + " (2)", autoGain + " (1)", ModLocalisation::Text_FindingBPM()}));
    EXPECT_TRUE(Title().contains(list.Track(fresh)->Title())) << Title().toStdString();
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

// A change on a playing deck has two stages: the old track is cued at once, and when the new one
// has loaded it is played without a further call. The cued state must therefore be read before the
// event loop runs.
TEST_F(DeckLoading, AChangeOnAPlayingDeckPlaysTheNewTrack) {
    ASSERT_TRUE(LoadAsADrop(1));
    Deck().PlayPauseSong();
    Deck().NextTrack();
    EXPECT_TRUE(Deck().props.IsCued) << "cued at once on the old track";
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_TRUE(Deck().props.IsPlaying);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 2);
}

TEST_F(DeckLoading, AMissingFileShowsOneBoxAndTheOldTrackStaysCued) {
    // Entry 3 is the last one before the entry whose file is missing, so NextTrack from here has
    // to fail.
    ASSERT_TRUE(LoadAsADrop(3));
    Deck().PlayPauseSong();
    Deck().NextTrack();
    ASSERT_TRUE(RunUntilUnlocked());
    // One failure must give one box, even though the deck was playing when the change was asked
    // for.
    EXPECT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages().value(0).startsWith(QStringLiteral("Unable to load track 4, ")));
    // The deck was playing before the failed change and is left cued, not playing. Its index goes
    // back to 3 and its movie stays loaded, so it can be started again at once.
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 3);
    EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
}

TEST_F(DeckLoading, AFileOfMoreChannelsThanAnyFoldTakesShowsTheBoxRatherThanPlayingSilence) {
    const auto file = folder.path() / "seventy-channels.wav";
    // Seventy tones make seventy channels. The file itself exists and can be opened, so the
    // failure has to come from the channel count and not from a missing file.
    testsupport::WriteToneWav(file, 44100, std::vector<double>(70, 440), 0.5, 0.25);
    const int index = list.Add(QString::fromStdString(testsupport::FileURL(file)));
    Deck().props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
    // LoadAsADrop returns true here although the load fails, so its result tells that the load has
    // ended and not that it worked. The box and MovieIsLoaded tell the outcome.
    ASSERT_TRUE(LoadAsADrop(index));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages().value(0).startsWith(QStringLiteral("Unable to load track %1, ").arg(index)));
    EXPECT_FALSE(ModAmbiro::Ambiro->MovieIsLoaded(1));
}

// Empties the deck between the start of a load and its outcome. The lock, the load in flight and
// the old movie must go at once, and the outcome must not bring a track back when it arrives
// later.
TEST_F(DeckLoading, EmptyingTheDeckCancelsItsLoadAndDropsTheLateOutcome) {
    ASSERT_TRUE(LoadAsADrop(1));
    Deck().NextTrack();
    EXPECT_TRUE(Deck().LoadInFlight());
    Deck().EmptyCDPlayer();
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_FALSE(Deck().LoadInFlight());
    EXPECT_FALSE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    // Lets the messages already queued for the main thread be delivered, so a late outcome gets
    // its chance to act on the emptied deck.
    RunLoopUntil([] { return platform::tasks::MainEventQueue().pendingCount() == 0; }, 5);
    // The condition is never true, so the loop runs for its whole limit. This gives time to an
    // outcome that was not yet queued when the line above looked.
    RunLoopUntil([] { return false; }, 0.3);
    EXPECT_FALSE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    EXPECT_FALSE(Deck().props.IsCued);
    EXPECT_TRUE(boxes.Dialogs().isEmpty());

    // A drop's own lock, set before its load, is left alone.
    Deck().props.LockedWhilstLoading = true;
    // No load is in flight now, so there is nothing to cancel. The unlock belongs to the cancelled
    // load and does not follow from emptying the deck as such.
    Deck().EmptyCDPlayer();
    EXPECT_TRUE(Deck().props.LockedWhilstLoading);
}

TEST_F(DeckLoading, ASecondLoadWhileOneIsInFlightStartsNothing) {
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    // This call comes while the lock of the first is still on. It is dropped and not queued: after
    // the unlock the deck is on entry 1, and no box reports the refusal.
    Deck().LoadNewTrack(2, false);
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST_F(DeckLoading, StutterMovesPastEitherEndChangeTrack) {
    ASSERT_TRUE(LoadAsADrop(2));
    Deck().SetIsStuttering();
    // Entry 2 cues at 0, so moving by -10 would end before its start. The deck goes to entry 1
    // instead and cues at its duration, as PreviousTrack(true) does.
    Deck().MoveStutterByAmount(-10);
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_EQ(Deck().props.LastCueLocation, double(list.Track(1)->Duration()))
        << "at the end of the previous";
    Deck().SetIsStuttering();
    // The deck now stands at the end of entry 1, so a move forward passes the end and leads back
    // to entry 2.
    Deck().MoveStutterByAmount(100);
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 2);
    EXPECT_TRUE(Deck().props.IsCued);
}

TEST_F(DeckLoading, ContinuousModePlaysTheListThroughAndOnFromTheFirst) {
    // Index 0 of Tracks is not a track, so a size of 4 leaves three entries. This also takes out
    // entry 4, whose missing file would stop the run through the list.
    Deck().props.myPlaylist->Tracks.resize(4); // entries 1-3
    ModPrefs::PrefsStartPointUseStartPoint = false;
    Deck().props.PlayMode = RackDeck::kContinuous;
    ASSERT_TRUE(LoadAsADrop(1));
    Deck().PlayPauseSong();
    std::vector<int> played{1};
    for (int change = 0; change < 3; ++change) {
        // Both conditions are needed: the index alone could be read while the new track is still
        // loading. The lambda holds played by reference, so each round compares with the entry
        // added last.
        ASSERT_TRUE(PlayOnUntil(movies, [&] {
            return !Deck().props.LockedWhilstLoading &&
                   Deck().props.myPlaylist->CurrentTrackIndex != played.back();
        }));
        played.push_back(Deck().props.myPlaylist->CurrentTrackIndex);
        EXPECT_TRUE(Deck().props.IsPlaying) << change;
    }
    // Three changes are enough to show the wrap: from 1 to 2, from 2 to 3, and from the last entry
    // back to 1.
    EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(DeckLoading, NextModeLeavesTheNextTrackCued) {
    ModPrefs::PrefsStartPointUseStartPoint = false;
    Deck().props.PlayMode = RackDeck::kNext;
    ASSERT_TRUE(LoadAsADrop(1));
    Deck().PlayPauseSong();
    // Playing to the end of entry 1 starts the move to entry 2. Unlike continuous mode, the deck
    // must then wait there cued.
    ASSERT_TRUE(PlayOnUntil(movies, [&] {
        return !Deck().props.LockedWhilstLoading && Deck().props.myPlaylist->CurrentTrackIndex == 2;
    }));
    EXPECT_TRUE(Deck().props.IsCued);
}

TEST_F(DeckLoading, AfterAFailedAutomaticMoveTheOldTrackStillEnds) {
    Deck().props.PlayMode = RackDeck::kNext;
    ASSERT_TRUE(LoadAsADrop(3)); // entry 4's file is missing
    Deck().PlayPauseSong();
    // The end of entry 3 starts a move to entry 4, which fails and shows the first box. The deck
    // falls back to entry 3, cued.
    ASSERT_TRUE(PlayOnUntil(movies, [&] { return boxes.Dialogs().size() == 1; }));
    EXPECT_TRUE(Deck().props.IsCued);
    // Plays the same track to its end once more. A second box can appear only if that end was
    // noticed again, so the failed load must not leave the deck without its end-of-track callback.
    Deck().PlayPauseSong();
    EXPECT_TRUE(PlayOnUntil(
        movies, [&] { return boxes.Dialogs().size() == 2; }, 20))
        << "the end of the old track is watched again";
    EXPECT_FALSE(Deck().props.IsPlaying);
}

TEST_F(DeckLoading, ANewListWhoseFirstTrackFailsGivesWayToTheTrackTheDeckHolds) {
    // The library's "Load Selected Tracks Into…" gives a cued deck its new list before the
    // load, and the deck's track stays loaded when that load fails: at once (a missing file)
    // or in the song loader (a file that holds no sound).
    const auto broken = folder.path() / "broken.mp3";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the loader opens the file.
    std::ofstream(broken) << "no sound here";
    for (const QString& location : {QStringLiteral("file:///no/such/track.mp3"),
                                    QString::fromStdString(testsupport::FileURL(broken))}) {
        SCOPED_TRACE(location.toStdString());
        ASSERT_TRUE(LoadAsADrop(2));
        // Keeps the list object itself. The later comparisons are between pointers, so an equal
        // copy of the list would not pass.
        const std::shared_ptr<CDPlayerPlaylist> held = Deck().props.myPlaylist;
        auto fresh = std::make_shared<CDPlayerPlaylist>();
        // The bad location becomes entry 1 of the new list, which is why the load below asks for
        // entry 1 while the deck holds entry 2 of the old list.
        fresh->Tracks.push_back(list.Track(list.Add(location)));
        Deck().props.myPlaylist = fresh;
        const qsizetype boxesBefore = boxes.Dialogs().size();
        TakeCalls();
        // While the box is up the deck repaints (the box takes its focus): it is already
        // unlocked and back on the list it plays, so the repaint shows its track.
        QStringList calls, repaint;
        // Runs inside LoadAsADrop, while the box is up. The log is taken before Refresh, so calls
        // holds what the failed load drew by itself and repaint holds the redraw alone.
        boxes.SetWhileShown([&](const MessageDialog&) {
            calls = TakeCalls();
            EXPECT_FALSE(Deck().props.LockedWhilstLoading);
            EXPECT_EQ(Deck().props.myPlaylist, held);
            Deck().Refresh();
            repaint = TakeCalls();
        });
        ASSERT_TRUE(LoadAsADrop(1));
        // The callback refers to variables of this round of the loop, so it has to be taken away
        // before they go out of scope.
        boxes.SetWhileShown(nullptr);
        EXPECT_EQ(boxes.Dialogs().size(), boxesBefore + 1);
        EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
        EXPECT_EQ(Deck().props.myPlaylist, held);
        // The old list is back with its own index, 2, and not with the 1 that was asked of the new
        // list.
        EXPECT_EQ(held->CurrentTrackIndex, 2);
        // Its number and time are drawn again, and go on being drawn as it plays.
        const QString entry2 = QStringLiteral("c:DrawTrack(inPlayer,1,theHundreds,0,theTens,0,theUnits,2,");
        for (const QStringList* drawn : {&calls, &repaint}) {
            EXPECT_EQ(drawn->filter(entry2).size(), 1) << drawn->join('\n').toStdString();
            EXPECT_EQ(drawn->filter(QStringLiteral("c:DrawTime(inPlayer,1,")).size(), 1);
        }
        Deck().PlayPauseSong();
        // Gets the deck well away from its cue point first, so the time drawn next is that of a
        // track that is really playing.
        ASSERT_TRUE(PlayOnUntil(movies, [&] { return ModAmbiro::Ambiro->GetPosition(1) > 0.5; }));
        TakeCalls();
        Deck().DrawTime(false);
        EXPECT_EQ(TakeCalls().filter(QStringLiteral("c:DrawTime(inPlayer,1,")).size(), 1);
        // Leaves the deck cued for the next round, which again starts by loading entry 2.
        Deck().CueSong();
    }
    // A deck that holds no track keeps the new list, as before.
    Deck().EmptyCDPlayer();
    auto fresh = std::make_shared<CDPlayerPlaylist>();
    fresh->Tracks.push_back(list.Track(list.Add(QStringLiteral("file:///no/such/other.mp3"))));
    Deck().props.myPlaylist = fresh;
    ASSERT_TRUE(LoadAsADrop(1));
    EXPECT_EQ(Deck().props.myPlaylist, fresh);
}

struct DeckLoadingMode1 : DeckLoading {
    DeckLoadingMode1() : DeckLoading(1) {}
};

// The output mode 1 environment, recording the EQ amounts the knobs send it.
struct EQRecordingMode1 : AMB_Mode1 {
    EQRecordingMode1() : AMB_Mode1(true) {}
    void SetEQBass(int deck, float value) override {
        sent << QStringLiteral("bass %1").arg(deck);
        AMB_Mode1::SetEQBass(deck, value);
    }
    void SetEQMid(int deck, float value) override {
        sent << QStringLiteral("mid %1").arg(deck);
        AMB_Mode1::SetEQMid(deck, value);
    }
    void SetEQTreble(int deck, float value) override {
        sent << QStringLiteral("treble %1").arg(deck);
        AMB_Mode1::SetEQTreble(deck, value);
    }
    QStringList sent;
};

TEST_F(DeckLoadingMode1, ALoadSendsTheAmountsOfTheEQKnobsTurnedOffCentreOnly) {
    auto recording = std::make_unique<EQRecordingMode1>();
    // Ownership moves to ModAmbiro::Ambiro on the next line, which empties the pointer. The
    // reference stays valid as long as that environment is not replaced.
    const EQRecordingMode1& eq = *recording;
    ModAmbiro::Ambiro = std::move(recording);
    // The false argument turns the knob without sending its amount, so whatever the log holds
    // later was sent by the load. The mid knob is left at its centre.
    rack.Checked<RackKnob>(RackControls::ChannelLow, 1).AutoSetTwister(0.25, false);
    rack.Checked<RackKnob>(RackControls::ChannelHi, 1).AutoSetTwister(0.9, false);
    ASSERT_TRUE(eq.sent.isEmpty()) << "turned without applying";
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    // The loader runs on the real event loop, while the warm-up runs on the stepped clock. Waiting
    // for the warm-up's title text makes sure it has begun before the clock is moved.
    ASSERT_TRUE(RunLoopUntil([this] { return Title() == ModLocalisation::Text_CacheingAudio(); }));
    clock.AdvanceMs(550); // the warm-up
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    // The order counts: treble comes before bass. There is no entry for mid, whose knob was not
    // turned.
    EXPECT_EQ(eq.sent, (QStringList{QStringLiteral("treble 1"), QStringLiteral("bass 1")}));
}

TEST_F(DeckLoadingMode1, TheWarmUpPlaysSilentlyOnTimersThenUnlocksAndRedraws) {
    rack.TitleLine(1).SetText(QStringLiteral("Before"));
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    ASSERT_TRUE(RunLoopUntil([this] { return Title() == ModLocalisation::Text_CacheingAudio(); }));
    EXPECT_TRUE(Deck().props.LockedWhilstLoading);
    // The lock must still hold at 499 ms and be gone at 550, the sum of the three steps. Where it
    // goes between those two times is not checked.
    clock.AdvanceMs(499);
    EXPECT_TRUE(Deck().props.LockedWhilstLoading);
    clock.AdvanceMs(1);
    clock.AdvanceMs(50);
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_TRUE(Title().contains(list.Track(1)->Title())) << "redrawn after the unlock";
    // The warm-up has played the movie, so the deck must be put back on its start point of 2.0
    // before it is handed over.
    EXPECT_NEAR(ModAmbiro::Ambiro->GetPosition(1), 2.0, 0.01);
    EXPECT_TRUE(Deck().props.IsCued);
}

TEST_F(DeckLoadingMode1, EmptyingTheDeckDuringTheWarmUpEndsIt) {
    Deck().props.LoadNewTrack_FollowupMethod = 3;
    Deck().LoadNewTrack(1, false);
    ASSERT_TRUE(RunLoopUntil([this] { return Title() == ModLocalisation::Text_CacheingAudio(); }));
    Deck().EmptyCDPlayer();
    // Goes past the 550 ms a whole warm-up takes, so a timer that had outlived the emptying would
    // have come due and changed the lock or the title.
    clock.AdvanceMs(600);
    EXPECT_FALSE(Deck().props.LockedWhilstLoading);
    EXPECT_FALSE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    EXPECT_EQ(Title(), ModLocalisation::Text_NoTrackLoaded());
}

} // namespace
