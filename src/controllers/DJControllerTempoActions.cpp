/*
 * Gives controller scripts their access to a deck's tempo fader: AddRows enters named rows in the
 * table, and each row unpacks its arguments and calls one of the functions above it. The rack is
 * fetched anew on every call, so nothing is held between calls. Moves are dropped silently without
 * a rack or on a hidden deck, while the two getters need only the rack.
 */
#include "controllers/DJControllerTempoActions.h"

#include "controllers/ActionRows.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"

#include <string>

namespace TempoActions {

namespace {

// The deck's fader, while the rack exists and shows the deck.
RackTempoFader* MovableFader(int deck) {
    Rack* rack = ModPrefs::myRack();
    // The null test must come first, as the deck lookup goes through the rack.
    if (rack == nullptr || rack->Checked<RackDeck>(RackControls::CDPlayer, deck).Hidden())
        return nullptr;
    return &rack->Checked<RackTempoFader>(RackControls::CDTempoSlider, deck);
}

} // namespace

void Centre(int deck) {
    if (RackTempoFader* fader = MovableFader(deck))
        fader->AutoCentre();
}

void MovePrecisely(int steps, int deck) {
    if (RackTempoFader* fader = MovableFader(deck))
        fader->MovePrecisely(steps);
}

// The scale is turned over for the fader: with N = 127, a value of 100 is passed on as 27, 127 as
// 0 and 0 as 127.
void SetPosition0toN(int value, int deck, int N) {
    Rack* rack = ModPrefs::myRack();
    // The deck is looked up before the value is checked, so with a rack present an unknown deck
    // raises its error even if the value is out of range too.
    if (rack == nullptr || rack->Checked<RackDeck>(RackControls::CDPlayer, deck).Hidden())
        return;
    // N below 1 would ask the fader for value / 0.
    if (N < 1 || value < 0 || value > N)
        return;
    // Handed N - value: N is the top of the fader.
    rack->Checked<RackTempoFader>(RackControls::CDTempoSlider, deck).AutoSetPosition0ToN(N - value, N);
}

void SetPosition1000to1000(int value, int deck) {
    if (RackTempoFader* fader = MovableFader(deck))
        fader->AutoSetPosition1000To1000(value);
}

int GetPosition0toN(int deck, int N) {
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return -1;
    return rack->Checked<RackTempoFader>(RackControls::CDTempoSlider, deck).knobVal0toN(N);
}

int GetPosition1000to1000(int deck) {
    Rack* rack = ModPrefs::myRack();
    // On this scale -1 is a real reading, so a missing rack answers 0, the same as a fader
    // standing at 0.
    if (rack == nullptr)
        return 0;
    return rack->Checked<RackTempoFader>(RackControls::CDTempoSlider, deck).knobVal1000to1000();
}

// The number after each name matches how many arguments its lambda reads. Setters take the value
// first, then the deck; N comes last.
void AddRows(ControllerInterface& table) {
    using namespace ActionRows;
    Action(table, "TempoSlider_Centre", 1, [](Arguments a) { Centre(Int(a, 0)); });
    Action(table, "TempoSlider_MovePrecisely", 2, [](Arguments a) { MovePrecisely(Int(a, 0), Int(a, 1)); });
    // Makes the fixed-range rows, such as TempoSlider_SetPosition0to127. The lambdas copy n
    // because the loop variable is gone by the time a script calls them.
    for (const int n : {127, 255}) {
        Action(table, "TempoSlider_SetPosition0to" + std::to_string(n), 2,
               [n](Arguments a) { SetPosition0toN(Int(a, 0), Int(a, 1), n); });
        IntGetter(table, "TempoSlider_GetPosition0to" + std::to_string(n), 1,
                  [n](Arguments a) { return GetPosition0toN(Int(a, 0), n); });
    }
    Action(table, "TempoSlider_SetPosition0toN", 3,
           [](Arguments a) { SetPosition0toN(Int(a, 0), Int(a, 1), Int(a, 2)); });
    Action(table, "TempoSlider_SetPosition1000to1000", 2,
           [](Arguments a) { SetPosition1000to1000(Int(a, 0), Int(a, 1)); });
    IntGetter(table, "TempoSlider_GetPosition0toN", 2,
              [](Arguments a) { return GetPosition0toN(Int(a, 0), Int(a, 1)); });
    IntGetter(table, "TempoSlider_GetPosition1000to1000", 1,
              [](Arguments a) { return GetPosition1000to1000(Int(a, 0)); });
}

} // namespace TempoActions
