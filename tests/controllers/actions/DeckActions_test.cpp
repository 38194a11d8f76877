// The deck actions on the real rack window: the frame's guards in their order, the neutral
// answers, decks that do not exist, and the road of one input from a controller to its lights.
#include "ActionsOnRack.h"

#include "audio/environment/ModAmbiro.h"
#include "controllers/ControllerFixture.h"
#include "core/Exceptions.h"

namespace {

using namespace actions;

enum Steps : unsigned { kV = 1, kT = 2, kL = 4 };

// An action on a deck, with the frame steps it runs besides the rack's.
struct Row {
    const char* name;
    std::vector<Value> before; // the arguments before the deck
    unsigned steps;
    std::vector<Value> after = {};
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"CDPlayer_CueCDPlayer", {}, kV | kL},
        {"CDPlayer_PlayPauseCDPlayer", {}, kV | kL},
        {"CDPlayer_TogglePlayAndCue", {}, kV | kL},
        {"CDPlayer_NextTrack", {}, kV | kL},
        {"CDPlayer_PreviousTrack", {}, kV | kL},
        {"CDPlayer_LastTrack", {}, kV | kL},
        {"CDPlayer_FirstTrack", {}, kV | kL},
        {"CDPlayer_GoToTrack", {Int(3)}, kV | kL},
        {"CDPlayer_TogglePitchLock", {}, kV | kL},
        {"CDPlayer_SetPlayMode", {Int(2)}, kV},
        {"CDPlayer_SetTimeMode", {Int(1)}, kV},
        {"CDPlayer_TogglePlayMode", {}, kV},
        {"CDPlayer_ToggleTimeMode", {}, kV},
        {"CDPlayer_DrawTempo", {}, 0},
        {"CDPlayer_DrawBPM", {}, 0},
        {"CDPlayer_DrawTrack", {}, 0},
        {"CDPlayer_DrawTime", {}, 0, {Bool(true)}},
        {"CDPlayer_DrawTrackPosition", {}, 0},
        {"CDPlayer_MovePositionByAmount", {Int(2)}, kV | kT | kL},
        {"CDPlayer_MoveToPositionFraction", {Real(0.5)}, kV | kT | kL},
        {"JogWheel_MoveByAmount", {Int(40)}, kV | kL},
        {"ShuttleWheel_MoveByAmount", {Int(30)}, kV | kL},
        {"ShuttleWheel_MoveToPosition", {Real(0.5)}, kV | kL},
    };
    return rows;
}

std::vector<Value> Arguments(const Row& row, int deck) {
    std::vector<Value> arguments = row.before;
    arguments.push_back(Int(deck));
    arguments.insert(arguments.end(), row.after.begin(), row.after.end());
    return arguments;
}

// Each action against each failed step: the deck sends nothing. Against a deck where every
// step it runs passes it does send (the deck tells the controllers what it did).
TEST_F(ActionsOnRack, EachActionStopsAtTheFirstStepItFails) {
    ASSERT_TRUE(LoadDeck(1));
    ASSERT_TRUE(LoadDeck(2));
    HidePair(1);
    ASSERT_TRUE(LoadDeck(3));
    StartLoad(4, 2); // deck 4 stays locked: the loop does not run until the end
    ASSERT_TRUE(rack->Deck(4).props.LockedWhilstLoading);
    Sent();

    struct Situation {
        const char* name;
        int deck;
        unsigned failing; // the step that fails, 0: none (the rack is gone for kNoRack)
        bool noRack;
    };
    const Situation situations[] = {
        {"no rack", 3, 0, true},
        {"a hidden pair", 1, kV, false},
        {"a deck that is loading", 4, kL, false},
    };
    for (const Situation& situation : situations) {
        for (const Row& row : Rows()) {
            SCOPED_TRACE(std::string(situation.name) + ": " + row.name);
            if (situation.noRack)
                ModPrefs::SetMyRack(nullptr);
            Call(row.name, Arguments(row, situation.deck));
            if (situation.noRack)
                ModPrefs::SetMyRack(rack.get());
            const bool blocked = situation.noRack || (row.steps & situation.failing) != 0;
            if (blocked)
                EXPECT_EQ(Sent(), QStringList());
            else if (situation.failing == kV)
                EXPECT_NE(Sent(), QStringList()) << "a hidden deck is still redrawn";
            else
                Sent();
        }
    }
    // With every step passing each one reaches deck 3 (a track change loads before the next).
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Call(row.name, Arguments(row, 3));
        ASSERT_TRUE(Settle(3));
        EXPECT_NE(Sent(), QStringList());
        Call("ShuttleWheel_Stop", {Int(3)});
        Call("CDPlayer_CueCDPlayer", {Int(3)});
        Sent();
    }
}

TEST_F(ActionsOnRack, AnEmptyDeckTakesNoPositionMoveButTakesItsModes) {
    Call("CDPlayer_MovePositionByAmount", {Int(2), Int(1)});
    Call("CDPlayer_MoveToPositionFraction", {Real(0.5), Int(1)});
    EXPECT_EQ(Sent(), QStringList());
    Call("CDPlayer_SetTimeMode", {Int(2), Int(1)});
    EXPECT_EQ(rack->Deck(1).props.TimeMode, 2);
    // While a deck loads its modes still change, its transport and tracks do not.
    StartLoad(1, 1);
    Call("CDPlayer_TogglePlayMode", {Int(1)});
    Call("CDPlayer_NextTrack", {Int(1)});
    Call("CDPlayer_CueCDPlayer", {Int(1)});
    EXPECT_EQ(rack->Deck(1).props.PlayMode, 1);
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(rack->Deck(1).props.myPlaylist->CurrentTrackIndex, 1);
}

TEST_F(ActionsOnRack, OwnConditionsComeAfterTheFrame) {
    ASSERT_TRUE(LoadDeck(1));
    QuendalF& deck = rack->Deck(1);
    ASSERT_TRUE(deck.props.IsCued);
    Call("CDPlayer_PauseCDPlayer", {Int(1)});
    EXPECT_TRUE(deck.props.IsCued) << "pause on a cued deck";
    Call("CDPlayer_PlayCDPlayer", {Int(1)});
    EXPECT_TRUE(deck.props.IsPlaying);
    Call("CDPlayer_PlayCDPlayer", {Int(1)});
    EXPECT_TRUE(deck.props.IsPlaying) << "play on a playing deck";
    Call("CDPlayer_PauseCDPlayer", {Int(1)});
    EXPECT_TRUE(deck.props.IsPaused);

    ModPrefs::PrefsPitchLockUsePitchLock = false;
    deck.props.PitchLockOn = true;
    Call("CDPlayer_TogglePitchLock", {Int(1)});
    EXPECT_TRUE(deck.props.PitchLockOn);
    EXPECT_FALSE(Call("CDPlayer_GetPitchLockState", {Int(1)}).integer);
    ModPrefs::PrefsPitchLockUsePitchLock = true;
    EXPECT_TRUE(Call("CDPlayer_GetPitchLockState", {Int(1)}).integer);
    Call("CDPlayer_TogglePitchLock", {Int(1)});
    EXPECT_FALSE(deck.props.PitchLockOn);

    Call("CDPlayer_GoToTrack", {Int(0), Int(1)});
    Call("CDPlayer_GoToTrack", {Int(4), Int(1)});
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(deck.props.myPlaylist->CurrentTrackIndex, 1);
}

// The state getters answer for a hidden deck as well; without a rack they give their neutral
// answers; the track getters also during a load.
TEST_F(ActionsOnRack, GettersAnswerNeutrallyWhereTheirTestsFail) {
    ASSERT_TRUE(LoadDeck(1, 1));
    ASSERT_TRUE(LoadDeck(2, 2));
    HidePair(1);
    StartLoad(3, 3);
    struct Getter {
        const char* name;
        std::function<void(const Value&)> loaded; // deck 1: track 1 loaded, its pair hidden
        Value neutral;                            // without a rack, an empty deck or a load
    };
    const auto text = [](const char* expected) {
        return [expected](const Value& v) { EXPECT_EQ(v.Text(), expected); };
    };
    const auto number = [](double expected) {
        return [expected](const Value& v) { EXPECT_DOUBLE_EQ(platform::script::ToReal(v), expected); };
    };
    const double duration = ModAmbiro::Ambiro->GetDuration(1);
    ASSERT_GT(duration, 10);
    const Getter trackGetters[] = {
        {"CDPlayer_GetCurrentTrackBPM", number(128), platform::script::RealValue(TypeKind::Single, -1)},
        {"CDPlayer_GetCurrentTrackTrackNumber", number(0), Int(-1)},
        {"CDPlayer_GetCurrentTrackTrackCount", number(0), Int(-1)},
        {"CDPlayer_GetCurrentTrackTitle", text("Track 7"), platform::script::StringValue({})},
        // A missing artist comes back empty, not as the deck's placeholder.
        {"CDPlayer_GetCurrentTrackArtist", text(""), platform::script::StringValue({})},
        {"CDPlayer_GetCurrentTrackPersistentID", text("PID7"), platform::script::StringValue({})},
        {"CDPlayer_GetCurrentTrackDuration", number(duration), Real(-1)},
    };
    using platform::script::ToText;
    for (const Getter& getter : trackGetters) {
        SCOPED_TRACE(getter.name);
        getter.loaded(Call(getter.name, {Int(1)}));
        for (const int deck : {0, 3, 4}) // no movie, loading, empty
            EXPECT_EQ(ToText(Call(getter.name, {Int(deck)})), ToText(getter.neutral)) << deck;
        ModPrefs::SetMyRack(nullptr);
        EXPECT_EQ(ToText(Call(getter.name, {Int(1)})), ToText(getter.neutral));
        ModPrefs::SetMyRack(rack.get());
    }
    const std::pair<const char*, Value> stateGetters[] = {
        {"CDPlayer_GetIsPlaying", Bool(false)},   {"CDPlayer_GetIsPaused", Bool(false)},
        {"CDPlayer_GetIsCued", Bool(true)},       {"CDPlayer_GetIsStuttering", Bool(false)},
        {"CDPlayer_GetIsMinimised", Bool(false)}, {"CDPlayer_GetTrackIsLoaded", Bool(true)},
        {"CDPlayer_GetPlayMode", Int(0)},         {"CDPlayer_GetTimeMode", Int(0)},
        {"JogWheel_IsMoving", Bool(false)},       {"ShuttleWheel_IsMoving", Bool(false)},
    };
    for (const auto& [name, hidden] : stateGetters) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Call(name, {Int(1)}).integer, hidden.integer);
        ModPrefs::SetMyRack(nullptr);
        EXPECT_EQ(Call(name, {Int(1)}).integer, 0);
        ModPrefs::SetMyRack(rack.get());
    }
    EXPECT_EQ(Call("CDPlayer_GetTrackIsLoaded", {Int(0)}).integer, 0);
    EXPECT_EQ(Call("GetText_NoTrackLoaded").Text(), "No track loaded");
    ASSERT_TRUE(Settle(3));
    EXPECT_EQ(Call("CDPlayer_GetCurrentTrackBPM", {Int(3)}).real, 0) << "entry 3 has no BPM yet";
}

// A deck the rack lacks ends the action before it changes anything; the actions that ask the
// environment first know deck 0 and fail beyond its tables.
TEST_F(ActionsOnRack, DecksZeroAndFiveFail) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        for (const int deck : {0, 5})
            EXPECT_THROW(Call(row.name, Arguments(row, deck)), NilObjectException) << deck;
    }
    for (const char* name : {"CDPlayer_GetIsPlaying", "CDPlayer_GetPlayMode", "JogWheel_IsMoving",
                             "ShuttleWheel_Stop", "CDPlayer_ShowTrackSelectContextualMenu"})
        EXPECT_THROW(Call(name, {Int(5)}), NilObjectException) << name;
    for (const char* name : {"CDPlayer_GetTrackIsLoaded", "CDPlayer_GetCurrentTrackDuration",
                             "CDPlayer_GetCurrentTrackTitle", "CDPlayer_ShowStartTimeContextualMenu"}) {
        EXPECT_NO_THROW(Call(name, {Int(0)})) << name;
        EXPECT_THROW(Call(name, {Int(5)}), OutOfBoundsException) << name;
        EXPECT_THROW(Call(name, {Int(-1)}), OutOfBoundsException) << name;
    }
    EXPECT_EQ(Sent(), QStringList());
}

TEST_F(ActionsOnRack, AScriptCallingAMissingDeckEndsWithARunTimeErrorAndTheProgramGoesOn) {
    controllertest::AddScript(*controller, "CueFive", {},
                              {"CDPlayer_CueCDPlayer(5)", "SetProperty(\"after\", True)"});
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("CueFive"), {}), DJController::kRuntimeError);
    EXPECT_EQ(controller->GetProperty("after").kind, TypeKind::Nil) << "the script ended at the call";
    ASSERT_TRUE(LoadDeck(1));
    Call("CDPlayer_PlayCDPlayer", {Int(1)});
    EXPECT_TRUE(rack->Deck(1).props.IsPlaying);
}

// A controller's cue button: its ReceiveEvent cues deck 1, and the deck lights the buttons
// through the controller's output scripts. The deck draws its lights before it tells the
// controllers its new state.
TEST_F(ActionsOnRack, TheRoadOfOneInput) {
    ASSERT_TRUE(LoadDeck(1));
    Call("CDPlayer_PlayPauseCDPlayer", {Int(1)});
    ASSERT_TRUE(rack->Deck(1).props.IsPlaying);
    controllertest::AddScript(*controller, "ReceiveEvent", controllertest::ReceiveEventParameters(),
                              {"If inParam1 = 7 Then", "CDPlayer_CueCDPlayer(1)", "End If"});
    Sent();
    controller->ReceiveEvent({Int(7)});
    QStringList lights;
    for (const QString& name : Sent())
        if (name == QLatin1String("SetIsCued") || name == QLatin1String("SetCueLight") ||
            name == QLatin1String("SetPlayLight") || name == QLatin1String("PlaybackStateChanged"))
            lights << name;
    EXPECT_EQ(lights, (QStringList{QStringLiteral("SetCueLight"), QStringLiteral("SetPlayLight"),
                                   QStringLiteral("SetIsCued"), QStringLiteral("PlaybackStateChanged")}));
    EXPECT_TRUE(rack->Deck(1).props.IsCued);
}

} // namespace
