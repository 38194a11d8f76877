// The rack's entry points to a deck's two contextual menus, which the deck's title line and
// the controllers open.
#include "rack/RackContextualMenus.h"

#include "deck/ModConMenus.h"

void RackWithContextualMenus::DisplaySelectTrackFromPlaylistContextualMenu(int deck) {
    lastContextualMenuIndex = deck;
    ModConMenus::InitialiseTrackConMenu();
    ModConMenus::MouseDownTrackConMenu();
}

void RackWithContextualMenus::DisplaySetStartTimeContextualMenu(int deck) {
    lastContextualMenuIndex = deck;
    ModConMenus::InitialiseStartTimeConMenu();
    ModConMenus::MouseDownStartTimeConMenu();
}
