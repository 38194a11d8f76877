/*
 * Goes through decks 1 to 4 and stops at the first locked one; a deck the rack lacks is passed
 * over.
 */
#include "rack/RackDeckLocks.h"

#include "deck/QuendalF.h"
#include "rack/Rack.h"

bool NoCDPlayerIsLockedWhilstLoading(const Rack* rack) {
    if (rack == nullptr)
        return true;
    for (int deck = 1; deck <= 4; ++deck)
        if (const auto* player = rack->Find<QuendalF>(RackControls::CDPlayer, deck);
            player && player->props.LockedWhilstLoading)
            return false;
    return true;
}
