// The mixer's level meter timer on the test rack: meters of the test's own that record what
// they are given, decks whose transport states and cue switches a test sets, and an
// environment that reports the levels a test sets. The timer fires as the clock steps.
#include "audio/SavedOutputSettings.h"
#include "deck/DeckFixture.h"
#include "rack/RecordingMeters.h"
#include "rack/VUTimer.h"

#include <algorithm>

namespace {

// Silence is drawn as 0, so a negative value tells a meter that was never written from one drawn
// silent.
constexpr int kUntouched = RecordingMeter::kUntouched;

// The six meters in order: channels 1-4, master left, master right.
using Six = std::array<int, 6>;

// Handing MakeRecordingMeters to the base puts recording meters into the rack, so the tests read
// what the timer wrote instead of pixels.
struct VUTimerOnTestRack : DeckOnTestRack {
    VUTimerOnTestRack() : DeckOnTestRack(MakeRecordingMeters) {}

    VUTimer& VU() { return rack.Control<VUTimer>(QStringLiteral("MultiVUTimer")); }
    RecordingMeter& Meter(const char* name, int index = ControlRegistry::kNoIndex) {
        return rack.Control<RecordingMeter>(QString::fromLatin1(name), index);
    }
    Six Levels() {
        Six levels{};
        std::ranges::transform(RecordingMeters(rack), levels.begin(),
                               [](const RecordingMeter* m) { return m->level; });
        return levels;
    }
    // Meters start with a peak of 7, and VUScale leaves it alone. A 7 here therefore means that
    // nobody set the peak, a 0 that it was cleared.
    Six Peaks() {
        Six peaks{};
        std::ranges::transform(RecordingMeters(rack), peaks.begin(),
                               [](const RecordingMeter* m) { return m->peak; });
        return peaks;
    }
    FakeRackDevice& Mixer() { return rack.Device(QStringLiteral("RackDeviceInternalMixers"), 1); }

    SavedOutputSettings outputs;
};

TEST_F(VUTimerOnTestRack, ATickDrawsTheLevelsTheSituationCallsFor) {
    struct DeckState {
        bool loaded = false;
        bool cueSwitch = false;
        std::pair<int32_t, int32_t> live{-1, -1}; // left, right; -1: the request fails
        std::pair<int32_t, int32_t> cue{-1, -1};
    };
    struct Case {
        const char* what;
        int mode;
        bool minimised, hidden;
        std::array<DeckState, 4> decks;
        Six expected; // channels 1-4, master left, master right
    };
    // The empty braces make the cue levels 0 and 0, not the default -1, so that request succeeds.
    // With the cue switch off the channel meter still stays untouched.
    const DeckState loudLeft{true, false, {90, 10}, {}};
    const DeckState loudRightCueing{true, true, {30, 80}, {40, 70}};
    // Decks are listed from deck 1; those left out have no track. For the first two decks together
    // in mode 3, the masters take the maximum per side: left max(90, 30) = 90, right max(10, 80) =
    // 80. Channel 2 shows max(40, 70) = 70 because its cue switch is on. Mode 1 puts the louder
    // side on both masters, so deck 2 alone gives 80 and 80.
    const Case cases[] = {
        {"mode 2 draws nothing", 2, false, false, {loudLeft, loudRightCueing}, {-1, -1, -1, -1, -1, -1}},
        {"mode 4 draws nothing", 4, false, false, {loudLeft, loudRightCueing}, {-1, -1, -1, -1, -1, -1}},
        {"minimised mixer", 1, true, false, {loudLeft, loudRightCueing}, {-1, -1, -1, -1, -1, -1}},
        {"hidden mixer", 3, false, true, {loudLeft, loudRightCueing}, {-1, -1, -1, -1, -1, -1}},
        {"mode 1: the louder side on both masters", 1, false, false, {loudLeft}, {-1, -1, -1, -1, 90, 90}},
        {"mode 3: each side apart", 3, false, false, {loudLeft}, {-1, -1, -1, -1, 90, 10}},
        {"mode 3: the loudest deck on each side",
         3,
         false,
         false,
         {loudLeft, loudRightCueing},
         {-1, 70, -1, -1, 90, 80}},
        {"mode 1: a cue switch on shows the louder cue side",
         1,
         false,
         false,
         {DeckState{}, loudRightCueing},
         {-1, 70, -1, -1, 80, 80}},
        {"a deck without a track is skipped",
         3,
         false,
         false,
         {DeckState{false, true, {200, 200}, {200, 200}}, DeckState{}, loudLeft},
         {-1, -1, -1, -1, 90, 10}},
        {"failed requests count as silence",
         3,
         false,
         false,
         {DeckState{true, true, {-1, -1}, {-1, -1}}},
         {0, -1, -1, -1, 0, 0}},
        {"levels pass unscaled and unclamped",
         1,
         false,
         false,
         {DeckState{true, true, {300, 512}, {260, 1}}},
         {260, -1, -1, -1, 512, 512}},
    };
    for (const Case& c : cases) {
        ModOutputs::OutputMode = c.mode;
        Mixer().minimised = c.minimised;
        Mixer().hidden = c.hidden;
        // A missing entry is how the environment reports a failed request, so entries of the case
        // before must not survive.
        env->levels.clear();
        for (int deck = 1; deck <= 4; ++deck) {
            // The case's decks count from 0, while the environment's arrays and keys use the deck
            // number itself.
            const DeckState& state = c.decks[size_t(deck - 1)];
            env->loaded[size_t(deck)] = state.loaded;
            Deck(deck).props.OutputIsCue = state.cueSwitch;
            if (state.live.first >= 0)
                env->levels[{deck, true}] = state.live;
            if (state.cue.first >= 0)
                env->levels[{deck, false}] = state.cue;
        }
        // Without this reset, levels drawn in the case before would pass for drawn ones in the
        // cases that expect nothing.
        for (RecordingMeter* meter : RecordingMeters(rack))
            meter->level = kUntouched;
        VU().Start();
        // Starting draws nothing by itself; the first tick comes after a full 100 ms, so 99 ms
        // must leave the meters untouched.
        clock.AdvanceMs(99);
        EXPECT_EQ(Levels(), (Six{-1, -1, -1, -1, -1, -1})) << c.what << ": before the first tick";
        clock.AdvanceMs(1);
        EXPECT_EQ(Levels(), c.expected) << c.what;
        EXPECT_EQ(VU().Mode(), Timer::ModeMultiple) << c.what;
        // The timer is left off between cases, so that each start counts its 100 ms afresh.
        VU().SetMode(Timer::ModeOff);
    }
}

TEST_F(VUTimerOnTestRack, EachTickAsksAtMostEightLevelPairs) {
    ModOutputs::OutputMode = 3;
    // The costliest situation: each of the four decks has a track and its cue switch on, so a tick
    // asks for a live and a cue pair per deck, 4 * 2 = 8.
    for (int deck = 1; deck <= 4; ++deck) {
        env->loaded[size_t(deck)] = true;
        Deck(deck).props.OutputIsCue = true;
    }
    VU().Start();
    // 500 ms hold five ticks, hence 40 reads in all.
    clock.AdvanceMs(500);
    EXPECT_EQ(env->levelReads, 5 * 8);
}

TEST_F(VUTimerOnTestRack, OnlyTheLastPlayingOrStutteringDeckStoppingStopsTheTimerAndClearsTheMeters) {
    ModOutputs::OutputMode = 3;
    Load(1, 1, 1, 0);
    Load(2, 1, 1, 0);
    // Deck 2 gets no levels and counts as silence. The masters therefore show deck 1's 120 and 60,
    // and channel 1 the louder cue side, max(50, 55) = 55.
    env->levels[{1, true}] = {120, 60};
    env->levels[{1, false}] = {50, 55};
    Deck(1).props.OutputIsCue = true;
    Deck(1).PlayPauseSong();
    Deck(2).PlayPauseSong();
    ASSERT_EQ(VU().Mode(), Timer::ModeMultiple) << "started by the decks";
    clock.AdvanceMs(100);
    ASSERT_EQ(Levels(), (Six{55, -1, -1, -1, 120, 60}));

    Deck(1).CueSong(); // deck 2 plays on
    EXPECT_EQ(VU().Mode(), Timer::ModeMultiple);
    Deck(2).SetIsStuttering(); // none plays, one stutters
    // A suggestion is only a request: the timer keeps running as long as one deck plays or
    // stutters.
    VU().SuggestStop();
    EXPECT_EQ(VU().Mode(), Timer::ModeMultiple);
    EXPECT_EQ(Peaks(), (Six{7, 7, 7, 7, 7, 7})) << "nothing cleared while one runs";

    // Now no deck plays or stutters, so this call stops the timer and clears levels and peaks at
    // once, with no clock step in between.
    Deck(2).CueSong();
    EXPECT_EQ(VU().Mode(), Timer::ModeOff);
    EXPECT_EQ(Levels(), (Six{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Peaks(), (Six{0, 0, 0, 0, 0, 0}));
    // Marked untouched again, since the 0 left by the clearing could not be told from a late tick
    // drawing silence.
    Meter("MasterVULeft").level = kUntouched;
    clock.AdvanceMs(1000);
    EXPECT_EQ(Meter("MasterVULeft").level, kUntouched) << "no tick after the stop";
}

TEST_F(VUTimerOnTestRack, APauseSuggestsAStopAndACuedDeckInMode2LeavesTheTimerAlone) {
    ModOutputs::OutputMode = 1;
    Load(3, 1, 1, 0);
    Deck(3).PlayPauseSong();
    ASSERT_EQ(VU().Mode(), Timer::ModeMultiple);
    Deck(3).PlayPauseSong(); // paused: nothing plays
    EXPECT_EQ(VU().Mode(), Timer::ModeOff);
    // The clock has not moved since the start, so no tick drew these zeros; they come from the
    // stop itself.
    EXPECT_EQ(Levels(), (Six{0, 0, 0, 0, 0, 0}));

    // Started by hand while nothing plays, so a single suggestion from the cued deck would stop
    // it. That it still runs shows that none came.
    VU().Start();
    ModOutputs::OutputMode = 2;
    Deck(3).CueSong();
    EXPECT_EQ(VU().Mode(), Timer::ModeMultiple) << "mode 2 decks ask the timer nothing";
}

TEST_F(VUTimerOnTestRack, WithoutARackWindowNothingHappens) {
    ModOutputs::OutputMode = 1;
    env->loaded[1] = true;
    env->levels[{1, true}] = {100, 100};
    VU().Start();
    // The timer is running when the rack closes, so a tick falls due without a window; with the
    // rack open it would draw 100 on both masters.
    rack.Close();
    clock.AdvanceMs(100);
    VU().SuggestStop();
    VU().Stop();
    // A stop with the rack open sets levels and peaks to 0. The initial -1 and 7 show that neither
    // the tick nor the two stop calls reached a meter.
    EXPECT_EQ(Levels(), (Six{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Peaks(), (Six{7, 7, 7, 7, 7, 7}));
}

} // namespace
