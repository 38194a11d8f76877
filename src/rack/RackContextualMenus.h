#pragma once
// A rack whose decks' contextual menus open: the rack window (and the tests' racks that show
// the menus).
#include "roles/rack/Rack.h"

class RackWithContextualMenus : public Rack {
public:
    void DisplaySelectTrackFromPlaylistContextualMenu(int deck) override;
    void DisplaySetStartTimeContextualMenu(int deck) override;
};
