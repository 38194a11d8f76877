// The deck's transport, track, mode and redraw actions and its state getters: each the deck
// frame around one operation of the deck, which does the work and tells the controllers.
#include "audio/environment/ModAmbiro.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerDeckFrame.h"
#include "prefs/ModPrefs.h"

using namespace platform::script;

namespace DeckFrame {
namespace {

// Works out to 1 | 4 = 5. The track step (2) is left out, so a transport action also reaches a
// deck without a loaded movie, and what happens there is up to the deck.
constexpr unsigned kTransport = kVisible | kNotLoading;

// An action on a deck with no other argument.
struct DeckAction {
    const char* name;
    unsigned steps;
    // The action's own condition, read after the frame's steps; none: always.
    bool (*condition)(const RackDeck&);
    void (*act)(RackDeck&);
};

// Ignores the deck: the parameter is there to fit DeckAction::condition. The preference is read on
// each call, so a change takes effect at the next toggle without registering the row again.
bool PitchLockInUse(const RackDeck&) {
    return ModPrefs::PrefsPitchLockUsePitchLock;
}

// The handlers registered below refer to these rows instead of copying them, so the table must
// keep its static lifetime. Play and pause both end in PlayPauseSong; their opposite IsPlaying
// conditions make a play on a deck already playing, or a pause on one that is not, do nothing.
const DeckAction kDeckActions[] = {
    {"CDPlayer_CueCDPlayer", kTransport, nullptr, [](RackDeck& deck) { deck.CueSong(); }},
    {"CDPlayer_FirstTrack", kTransport, nullptr, [](RackDeck& deck) { deck.FirstTrack(); }},
    {"CDPlayer_LastTrack", kTransport, nullptr, [](RackDeck& deck) { deck.LastTrack(); }},
    {"CDPlayer_NextTrack", kTransport, nullptr, [](RackDeck& deck) { deck.NextTrack(); }},
    {"CDPlayer_PlayPauseCDPlayer", kTransport, nullptr, [](RackDeck& deck) { deck.PlayPauseSong(); }},
    // False: a new track is cued at its start, not at its end.
    {"CDPlayer_PreviousTrack", kTransport, nullptr, [](RackDeck& deck) { deck.PreviousTrack(false); }},
    {"CDPlayer_TogglePitchLock", kTransport, &PitchLockInUse, [](RackDeck& deck) { deck.TogglePitchLock(); }},
    {"CDPlayer_TogglePlayAndCue", kTransport, nullptr, [](RackDeck& deck) { deck.TogglePlayAndCue(); }},
    // A loading deck still takes a new mode.
    {"CDPlayer_TogglePlayMode", kVisible, nullptr, [](RackDeck& deck) { deck.TogglePlayMode(); }},
    {"CDPlayer_ToggleTimeMode", kVisible, nullptr, [](RackDeck& deck) { deck.ToggleTimeMode(); }},
    // A hidden deck is redrawn too.
    {"CDPlayer_DrawTempo", kRackOnly, nullptr, [](RackDeck& deck) { deck.DrawTempo(); }},
    {"CDPlayer_DrawBPM", kRackOnly, nullptr, [](RackDeck& deck) { deck.DrawBPM(); }},
    {"CDPlayer_DrawTrack", kRackOnly, nullptr, [](RackDeck& deck) { deck.DrawTrack(); }},
    {"CDPlayer_PlayCDPlayer", kTransport, [](const RackDeck& deck) { return !deck.IsPlaying(); },
     [](RackDeck& deck) { deck.PlayPauseSong(); }},
    {"CDPlayer_PauseCDPlayer", kTransport, [](const RackDeck& deck) { return deck.IsPlaying(); },
     [](RackDeck& deck) { deck.PlayPauseSong(); }},
};

// An action with a whole number before the deck; the deck decides what the number means.
struct DeckValueAction {
    const char* name;
    unsigned steps;
    // Takes the deck first, while the script passes the number first; AddTransportActions swaps
    // the two.
    void (*act)(RackDeck&, int);
};

const DeckValueAction kDeckValueActions[] = {
    {"CDPlayer_GoToTrack", kTransport, [](RackDeck& deck, int track) { deck.GoToTrack(track); }},
    {"CDPlayer_SetPlayMode", kVisible, [](RackDeck& deck, int mode) { deck.SetPlayMode(mode); }},
    {"CDPlayer_SetTimeMode", kVisible, [](RackDeck& deck, int mode) { deck.SetTimeMode(mode); }},
};

// A state getter with the rack as its only guard: a hidden deck answers too.
struct DeckGetter {
    const char* name;
    TypeKind type;
    Value (*answer)(const RackDeck&);
    // The answer when no rack exists; its kind has to match the type above, which is what the
    // script is told to expect.
    Value withoutRack;
};

const DeckGetter kDeckGetters[] = {
    {"CDPlayer_GetIsMinimised", TypeKind::Boolean,
     [](const RackDeck& deck) { return BooleanValue(deck.Minimised()); }, BooleanValue(false)},
    {"CDPlayer_GetIsPlaying", TypeKind::Boolean,
     [](const RackDeck& deck) { return BooleanValue(deck.IsPlaying()); }, BooleanValue(false)},
    {"CDPlayer_GetIsPaused", TypeKind::Boolean,
     [](const RackDeck& deck) { return BooleanValue(deck.IsPaused()); }, BooleanValue(false)},
    {"CDPlayer_GetIsCued", TypeKind::Boolean,
     [](const RackDeck& deck) { return BooleanValue(deck.IsCued()); }, BooleanValue(false)},
    {"CDPlayer_GetIsStuttering", TypeKind::Boolean,
     [](const RackDeck& deck) { return BooleanValue(deck.IsStuttering()); }, BooleanValue(false)},
    // The deck's own switch counts only while the pitch-lock feature is in use.
    {"CDPlayer_GetPitchLockState", TypeKind::Boolean,
     [](const RackDeck& deck) {
         return BooleanValue(ModPrefs::PrefsPitchLockUsePitchLock && deck.PitchLockOn());
     },
     BooleanValue(false)},
    {"CDPlayer_GetTimeMode", TypeKind::Int32, [](const RackDeck& deck) { return Integer(deck.TimeMode()); },
     Integer(0)},
    {"CDPlayer_GetPlayMode", TypeKind::Int32, [](const RackDeck& deck) { return Integer(deck.PlayMode()); },
     Integer(0)},
};

// Three gates in order: the frame's steps, the row's condition, then the action. For
// CDPlayer_PauseCDPlayer on deck 2 the steps are 5, so the deck must be visible and not locked by
// loading; IsPlaying is asked after that, and PlayPauseSong runs if it says yes. A failed gate
// returns quietly.
void RunDeckAction(DJController& controller, const DeckAction& row, int deck) {
    Rack* rack = Passing(controller, deck, row.steps);
    if (rack == nullptr)
        return;
    if (row.condition != nullptr && !row.condition(Deck(*rack, deck)))
        return;
    row.act(Deck(*rack, deck));
}

} // namespace

// Registers a handler for each row of the three tables, and separately the operations whose
// arguments or guards fit no row. The handlers outlive this call, so they capture nothing but
// references to the static rows; the controller and the arguments arrive when a script calls.
void AddTransportActions(ControllerInterface& table) {
    for (const DeckAction& row : kDeckActions) {
        table.AddOperation(row.name, {kInteger}, kVoid,
                           [&row](DJController& controller, std::span<Value> arguments) {
                               RunDeckAction(controller, row, Int(arguments[0]));
                               return Value();
                           });
    }
    for (const DeckValueAction& row : kDeckValueActions) {
        table.AddOperation(row.name, {kInteger, kInteger}, kVoid,
                           [&row](DJController& controller, std::span<Value> arguments) {
                               // The deck comes last here: CDPlayer_GoToTrack(7, 2) means track 7
                               // on deck 2, so arguments[1] feeds the frame and arguments[0] the
                               // action.
                               const int deck = Int(arguments[1]);
                               if (Rack* rack = Passing(controller, deck, row.steps))
                                   row.act(Deck(*rack, deck), Int(arguments[0]));
                               return Value();
                           });
    }
    table.AddOperation("CDPlayer_DrawTime", {kInteger, kBoolean}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           // The other way round from the value rows: the deck comes first and the
                           // flag second.
                           const int deck = Int(arguments[0]);
                           if (Rack* rack = Passing(controller, deck, kRackOnly))
                               Deck(*rack, deck).DrawTime(arguments[1].integer != 0);
                           return Value();
                       });
    table.AddOperation("CDPlayer_DrawTrackPosition", {kInteger}, kVoid,
                       [](DJController&, std::span<Value> arguments) {
                           const int deck = Int(arguments[0]);
                           // Goes to the deck's position slider instead of the deck itself, so
                           // only the rack is tested; neither visibility nor the loading lock
                           // holds the redraw back.
                           if (Rack* rack = ModPrefs::myRack())
                               rack->Checked<RackTrackPosition>(RackControls::CDTrackPositionSlider, deck)
                                   .DrawTrackPosition();
                           return Value();
                       });
    for (const DeckGetter& row : kDeckGetters) {
        table.AddOperation(
            row.name, {kInteger}, Scalar(row.type), [&row](DJController&, std::span<Value> arguments) {
                const Rack* rack = ModPrefs::myRack();
                // Without a rack the row's fallback is returned and no deck is looked up; with
                // one, a deck number the rack lacks raises instead of giving the fallback.
                return rack == nullptr ? row.withoutRack : row.answer(Deck(*rack, Int(arguments[0])));
            });
    }
    // Asked of the environment, without a deck lookup.
    table.AddOperation(
        "CDPlayer_GetTrackIsLoaded", {kInteger}, kBoolean, [](DJController&, std::span<Value> arguments) {
            // The rack test comes first, so without a rack the answer is False for any number.
            // With one, deck 0 gives False and deck 5 raises the out-of-bounds error from
            // TrackPresent.
            return BooleanValue(ModPrefs::myRack() != nullptr && TrackPresent(Int(arguments[0])));
        });
    table.AddOperation("CDPlayer_GetCurrentTrackDuration", {kInteger}, kDouble,
                       [](DJController& controller, std::span<Value> arguments) {
                           const int deck = Int(arguments[0]);
                           // The kTrack step also establishes that the environment exists, which
                           // the dereference below relies on. Visibility is not among the steps,
                           // so a hidden deck answers as well; -1 stands for no rack, no track or
                           // a deck still loading.
                           if (Passing(controller, deck, kTrack | kNotLoading) == nullptr)
                               return RealValue(TypeKind::Double, -1);
                           return RealValue(TypeKind::Double, ModAmbiro::Ambiro->GetDuration(deck));
                       });
}

} // namespace DeckFrame
