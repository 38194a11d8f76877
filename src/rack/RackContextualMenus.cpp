// The rack's entry points to a deck's two contextual menus, which the deck's title line and
// the controllers open.
#include "deck/ModConMenus.h"
#include "rack/roles/Rack.h"

void Rack::DisplaySelectTrackFromPlaylistContextualMenu(int deck) {
    lastContextualMenuIndex = deck;
    ModConMenus::InitialiseTrackConMenu();
    ModConMenus::MouseDownTrackConMenu();
}

void Rack::DisplaySetStartTimeContextualMenu(int deck) {
    lastContextualMenuIndex = deck;
    ModConMenus::InitialiseStartTimeConMenu();
    ModConMenus::MouseDownStartTimeConMenu();
}

bool Rack::NoCDPlayerIsLockedWhilstLoading() const {
    for (int deck = 1; deck <= 4; ++deck)
        if (const RackDeck* player = Find<RackDeck>(RackControls::CDPlayer, deck);
            player != nullptr && player->LockedWhilstLoading())
            return false;
    return true;
}
