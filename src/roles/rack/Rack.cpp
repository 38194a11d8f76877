/*
 * Asks the decks by name whether one is loading, and keeps the program's single rack pointer, read
 * through a nullable or a throwing accessor.
 */
#include "roles/rack/Rack.h"

bool Rack::NoCDPlayerIsLockedWhilstLoading() const {
    for (int deck = 1; deck <= 4; ++deck)
        if (const RackDeck* player = Find<RackDeck>(RackControls::CDPlayer, deck);
            player != nullptr && player->LockedWhilstLoading())
            return false;
    return true;
}

namespace ModPrefs {

namespace {
// Not owned: SetMyRack only stores the address, so it must be reset before the rack is destroyed.
Rack* theRack = nullptr;
} // namespace

Rack* myRack() {
    return theRack;
}

void SetMyRack(Rack* rack) {
    theRack = rack;
}

Rack& CheckedRack() {
    if (theRack == nullptr)
        throw NilObjectException(QStringLiteral("There is no rack window"));
    return *theRack;
}

} // namespace ModPrefs
