#pragma once
// Stands in for the rack window until it exists: an empty main window with the menu
// bar, from which About, both preferences windows and Quit work. It does none of the
// follow-ups of a change of preferences.
#include "core/MenuItemEnabler.h"
#include "rack/RackWindow.h"

#include <QMainWindow>
#include <QPointer>

class RackWindowStandIn : public RackWindow {
public:
    void CreateAndShowRack() override;
    QWidget* Rack() const override { return rack_; }
    RackFollowUps& FollowUps() override { return followUps_; }

private:
    class Window : public QMainWindow, public MenuItemEnabler {
    public:
        Window();
        void Event_EnableMenuItems(Menu& menu) override;
    };
    QPointer<Window> rack_;
    RackFollowUpsStandIn followUps_;
};
