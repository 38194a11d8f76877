/*
 * Guards and lookups that the deck actions share. Passing finds the rack, then runs the requested
 * steps and returns null at the first that fails, which its callers take as a quiet no. Deck and
 * TrackPresent raise errors instead for numbers without an entry.
 */
#include "controllers/DJControllerDeckFrame.h"

#include "audio/environment/ModAmbiro.h"
#include "controllers/DJControllerActions.h"
#include "core/Exceptions.h"

namespace DeckFrame {

RackDeck& Deck(const Rack& rack, int deck) {
    return rack.Checked<RackDeck>(RackControls::CDPlayer, deck);
}

bool TrackPresent(int deck) {
    // The environment's tables run 0-4 with 0 never loaded: deck 0 has no track, beyond the
    // tables the call fails.
    if (deck < 0 || deck > 4)
        throw OutOfBoundsException(QStringLiteral("No audio environment entry for deck %1").arg(deck));
    return deck != 0 && ModAmbiro::Ambiro && ModAmbiro::Ambiro->MovieIsLoaded(deck);
}

Rack* Passing(DJControllerActions& actions, int deck, unsigned steps) {
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return nullptr;
    // The deck is looked up here only if visibility is asked for; with steps 2 | 4 a hidden deck
    // gets past this test.
    if ((steps & kVisible) && Deck(*rack, deck).Hidden())
        return nullptr;
    if ((steps & kTrack) && !TrackPresent(deck))
        return nullptr;
    if ((steps & kNotLoading) && !actions.CDPlayer_NotLockedWhilstLoading(deck))
        return nullptr;
    return rack;
}

Value Integer(int value) {
    return platform::script::IntegerValue(TypeKind::Int32, value);
}

} // namespace DeckFrame

void DJControllerActions::AddDeckActions(ControllerInterface& table) {
    DeckFrame::AddTransportActions(table);
    DeckFrame::AddSelectionAndTrackInfoActions(table);
    DeckFrame::AddJogAndPositionActions(table);
}
