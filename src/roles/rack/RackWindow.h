#pragma once
// The rack, the program's main window, as start-up creates it.
#include "roles/rack/RackFollowUps.h"

class QWidget;

class RackWindow {
public:
    virtual ~RackWindow() = default;
    // Creates the one rack window, initialises it and shows it.
    virtual void CreateAndShowRack() = 0;
    // At quit, after the event loop and before the shutdown: closes the rack window, so
    // that the decks empty while the song database is still open. Nothing without one.
    virtual void CloseRack() = 0;
    // The rack window, or nullptr before it was created or after it closed.
    virtual QWidget* Rack() const = 0;
    // What the preferences windows have the rack do after a change of settings.
    virtual RackFollowUps& FollowUps() = 0;
};
