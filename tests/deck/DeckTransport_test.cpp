// The deck's transport, its sound timer and its position slider on the test rack, with an
// audio environment that answers as the test sets it and records every call.
#include "audio/ModOutputs.h"
#include "core/ModalRecorder.h"
#include "deck/DeckFixture.h"
#include "deck/SoundTimer.h"
#include "deck/TrackPositionSlider.h"
#include "support/qt/MouseEvents.h"

namespace {

// The scripts among the calls, by name.
QStringList Scripts(const QStringList& calls) {
    // Keeps the order and the repeats. The name runs from after "c:" up to the bracket: in
    // "c:DrawTrackPosition(inPlayer,..." the bracket is at 19, so 17 characters are taken.
    QStringList scripts;
    for (const QString& call : calls)
        if (call.startsWith(QStringLiteral("c:")))
            scripts << call.mid(2, call.indexOf(QLatin1Char('(')) - 2);
    return scripts;
}

// Tells the audio calls by their lack of a colon, which the "c:" of a script call always has. An
// audio call with a colon in an argument would be left out as well.
QStringList AudioCalls(const QStringList& calls) {
    QStringList audio;
    for (const QString& call : calls)
        if (!call.contains(QLatin1Char(':')))
            audio << call;
    return audio;
}

struct DeckTransport : DeckOnTestRack {
    DeckTransport() { ModOutputs::OutputMode = 2; }
    ~DeckTransport() override { ModOutputs::OutputMode = outputMode; }

    StartStopTimer& Timer(const char* name) {
        return rack.Control<StartStopTimer>(QString::fromLatin1(name));
    }
    TrackPositionSlider& Slider(int deck = 1) {
        return rack.Control<TrackPositionSlider>(QStringLiteral("CDTrackPositionSlider"), deck);
    }
    // One step of 30 ms, which the display test below counts as one run of the sound timer.
    void Tick() { clock.AdvanceMs(30); }

    // OutputMode is static and outlives the test. This initialiser runs before the constructor's
    // body sets 2, so it holds the earlier mode for the destructor to put back.
    int outputMode = ModOutputs::OutputMode;
};

TEST_F(DeckTransport, CueReturnsToWherePlayLastStarted) {
    Load(1, 1, 1, 10);
    // A cue point unlike the position, so the 10 checked below must have been written by the play.
    Deck().props.LastCueLocation = 3;
    Deck().SetIsCued();
    Deck().PlayPauseSong();
    EXPECT_TRUE(Deck().props.IsPlaying);
    EXPECT_EQ(Deck().props.LastCueLocation, 10);
    // The test moves the position itself, here and below, to stand for time played.
    env->position[1] = 20;
    TakeCalls();
    Deck().CueSong();
    EXPECT_EQ(AudioCalls(TakeCalls()), (QStringList{"StopMovie 1", "SetPosition 1 10", "PrerollMovie 1"}));
    EXPECT_TRUE(Deck().props.IsCued);

    // Play, pause, play: the cue point is where the second play started.
    env->position[1] = 10; // where the cue went
    Deck().PlayPauseSong();
    env->position[1] = 25;
    Deck().PlayPauseSong();
    EXPECT_TRUE(Deck().props.IsPaused);
    EXPECT_EQ(Deck().props.LastCueLocation, 10) << "pausing keeps the cue point";
    // This play starts at 25, where the pause left the deck, so it moves the cue point from 10 to
    // 25. The cue at 40 then goes back to 25.
    Deck().PlayPauseSong();
    env->position[1] = 40;
    TakeCalls();
    Deck().CueSong();
    EXPECT_EQ(AudioCalls(TakeCalls()), (QStringList{"StopMovie 1", "SetPosition 1 25", "PrerollMovie 1"}));
}

TEST_F(DeckTransport, CueingAPlayingDeckSendsTheLightsBeforeTheStateAndTheChangeLast) {
    Load(1, 1, 1, 10);
    Deck().PlayPauseSong();
    TakeCalls();
    Deck().CueSong();
    // The exact list is compared, so a script that is missing, repeated or out of order fails, and
    // both DrawTime calls count.
    EXPECT_EQ(Scripts(TakeCalls()), (QStringList{"DrawTime", "SetCueLight", "SetPlayLight", "SetIsCued",
                                                 "DrawTime", "PlaybackStateChanged"}));
}

TEST_F(DeckTransport, AStutterLoopsAtThePositionAndPlayResumesThere) {
    Load(1, 1, 1, 12);
    Deck().SetIsCued();
    TakeCalls();
    // The position, 12, serves as both the loop's place and the new cue point.
    Deck().SetIsStuttering();
    EXPECT_EQ(AudioCalls(TakeCalls()),
              (QStringList{"StopMovie 1", "MakeStutterMovie 1 12", "PlayStutterMovie 1"}));
    EXPECT_TRUE(Deck().props.IsStuttering);
    EXPECT_EQ(Deck().props.LastCueLocation, 12);
    Deck().PlayPauseSong();
    // The stutter movie goes before the track's own movie starts. No SetPosition comes between, so
    // play goes on from where the track was stopped.
    EXPECT_EQ(AudioCalls(TakeCalls()), (QStringList{"RemoveStutterMovie 1", "StartMovie 1"}));
    EXPECT_TRUE(Deck().props.IsPlaying);
    EXPECT_EQ(Deck().props.LastCueLocation, 12);
}

TEST_F(DeckTransport, WithoutATrackCueAndPlayOnlyTellTheControllersAndToggleDoesNothing) {
    Deck().CueSong();
    Deck().PlayPauseSong();
    EXPECT_EQ(Scripts(TakeCalls()), (QStringList{"PlaybackStateChanged", "PlaybackStateChanged"}));
    Deck().TogglePlayAndCue();
    EXPECT_EQ(TakeCalls(), QStringList{});
    EXPECT_FALSE(Deck().props.IsCued || Deck().props.IsPlaying);
}

TEST_F(DeckTransport, TheSoundTimerRunsWhileAnyDeckIsBusy) {
    Load(1, 1, 1, 10);
    Load(2, 1, 1, 10);
    EXPECT_EQ(Timer("CDSoundTimer").Mode(), Timer::ModeOff);
    Deck(1).PlayPauseSong();
    Deck(2).PlayPauseSong();
    Deck(2).PlayPauseSong(); // paused
    EXPECT_EQ(Timer("CDSoundTimer").Mode(), Timer::ModeMultiple);
    // Both decks share this timer, so cueing one must look at the other before stopping it.
    Deck(2).CueSong();
    EXPECT_EQ(Timer("CDSoundTimer").Mode(), Timer::ModeMultiple) << "deck 1 plays";
    Deck(1).CueSong();
    EXPECT_EQ(Timer("CDSoundTimer").Mode(), Timer::ModeOff);
}

TEST_F(DeckTransport, TheLevelTimerFollowsOnlyTheMixingModes) {
    Load(1, 1, 1, 10);
    Deck().PlayPauseSong();
    EXPECT_EQ(Timer("MultiVUTimer").Mode(), Timer::ModeOff) << "output mode 2";
    Deck().CueSong();
    // Changed while the deck is cued, so the next play is a fresh start under mode 1.
    ModOutputs::OutputMode = 1;
    Deck().PlayPauseSong();
    EXPECT_EQ(Timer("MultiVUTimer").Mode(), Timer::ModeMultiple);
}

TEST_F(DeckTransport, APausedDecksLightFlipsAtEachNewSecondOfTheWallClock) {
    clock.SetWallClock(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 12, 700)));
    Load(1, 1, 1, 10);
    Load(2, 1, 1, 10);
    Deck(1).PlayPauseSong();
    Deck(1).PlayPauseSong();
    EXPECT_TRUE(Deck(1).props.PlayPauseLEDFlashOn);
    // Moves the clock first and reads the light afterwards, so each check depends on the time
    // added by those before it.
    const auto lightAfter = [&](int ms) {
        clock.AdvanceMs(ms);
        return Deck(1).props.PlayPauseLEDFlashOn;
    };
    EXPECT_TRUE(lightAfter(270)) << "12.970";
    EXPECT_FALSE(lightAfter(30)) << "13.000";
    // 13.960 is still second 13, so the light stays off; the next 60 ms reach 14.020 and flip it.
    EXPECT_FALSE(lightAfter(960));
    EXPECT_TRUE(lightAfter(60)) << "14.020";
    // A clock set back flips at once, and again at each change of its second.
    clock.SetWallClock(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5, 500)));
    // 5.530: second 5 differs from 14, so the light flips although time went back. The next step,
    // 5.560, is in the same second and changes nothing.
    EXPECT_FALSE(lightAfter(30));
    EXPECT_FALSE(lightAfter(30));
    // A stuttering deck flashes too; a playing deck's light stays on.
    Deck(2).SetIsStuttering();
    EXPECT_TRUE(Deck(2).props.PlayPauseLEDFlashOn);
    // From 5.560 to 6.160, across one change of second, so the light flips once.
    clock.AdvanceMs(600);
    EXPECT_FALSE(Deck(2).props.PlayPauseLEDFlashOn);
}

TEST_F(DeckTransport, TheTimerMovesPlayingDecksDisplays) {
    Load(1, 1, 1, 0, 100);
    // The fraction is taken from the movie's length, so the environment needs it as well as the
    // Load above.
    env->movieDuration[1] = 100;
    Deck().PlayPauseSong();
    env->position[1] = 25;
    TakeCalls();
    Tick();
    const QStringList calls = TakeCalls();
    EXPECT_EQ(Scripts(calls), (QStringList{"DrawTime", "DrawTrackPosition"}));
    EXPECT_EQ(calls.last(), QStringLiteral("c:DrawTrackPosition(inPlayer,1,positionFraction,0.25)"));
    // The knob travels from 4 to 124: 25 of 100 s is a quarter, and 4 + 0.25 × 120 = 34.
    EXPECT_EQ(Slider().lastZ, 34);
}

TEST_F(DeckTransport, ThePositionSliderShowsTheFractionAndSeeksAtEveryDragStep) {
    TrackPositionSlider& slider = Slider();
    EXPECT_EQ(slider.minZ, 4);
    EXPECT_EQ(slider.maxZ, 124);
    Load(1, 1, 1, 50, 200);
    env->movieDuration[1] = 200;
    slider.DrawTrackPosition();
    EXPECT_EQ(slider.lastZ, 34);
    TakeCalls();
    slider.DrawTrackPosition();
    EXPECT_EQ(Scripts(TakeCalls()), QStringList{"DrawTrackPosition"}) << "sent also when the knob stays";

    // Grab the knob (34..49) and drag: each step seeks.
    SendDrag(slider, {40, 8}, {{46, 8}, {52, 8}, {300, 8}});
    QStringList seeks;
    for (const QString& call : AudioCalls(TakeCalls()))
        if (call.startsWith(QStringLiteral("SetPosition")))
            seeks << call;
    EXPECT_EQ(seeks, (QStringList{"SetPosition 1 60", "SetPosition 1 70", "SetPosition 1 200"}));
    // Equal cache keys mean the same picture, so after the drag the knob shows this one.
    EXPECT_EQ(slider.knobPic.cacheKey(),
              SkinPictures::Named(QStringLiteral("songpositionsliderknob")).cacheKey());

    // A movie without a length shows its start; a slider without travel seeks to the start.
    env->movieDuration[1] = 0;
    slider.DrawTrackPosition();
    EXPECT_EQ(slider.lastZ, 4);
    EXPECT_EQ(TakeCalls().last(), QStringLiteral("c:DrawTrackPosition(inPlayer,1,positionFraction,0)"));
    env->movieDuration[1] = 200;
    slider.maxZ = slider.minZ;
    slider.MovedAction();
    EXPECT_EQ(AudioCalls(TakeCalls()).value(0), QStringLiteral("SetPosition 1 0"));
}

TEST_F(DeckTransport, DraggingOnAStutteringDeckMovesTheStutterPoint) {
    Load(1, 1, 1, 50, 200);
    env->movieDuration[1] = 200;
    Deck().SetIsStuttering();
    TakeCalls();
    // (64 - 4) / 120 is 0.5, so the seek goes to 100 of 200 s.
    Slider().lastZ = 64; // half way
    Slider().MovedAction();
    // A stutter movie is made for one place, so after the seek the old one is removed and another
    // is made at 100. The cue point moves along with it.
    EXPECT_EQ(AudioCalls(TakeCalls()), (QStringList{"SetPosition 1 100", "RemoveStutterMovie 1",
                                                    "MakeStutterMovie 1 100", "PlayStutterMovie 1"}));
    EXPECT_TRUE(Deck().props.IsStuttering);
    EXPECT_EQ(Deck().props.LastCueLocation, 100);
}

TEST_F(DeckTransport, WithoutATrackTheSliderNeitherFollowsNorSeeks) {
    Slider().DrawTrackPosition();
    // A place well inside the travel, so the silence below comes from the missing track and not
    // from an unmoved knob.
    Slider().lastZ = 60;
    Slider().MovedAction();
    EXPECT_EQ(TakeCalls(), QStringList{});
}

} // namespace
