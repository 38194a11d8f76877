#pragma once
// Stands in for the rack window until it exists: an empty main window with the menu
// bar, from which About and Quit work.
#include "core/MenuItemEnabler.h"
#include "rack/RackWindow.h"

#include <QMainWindow>
#include <QPointer>

class RackWindowStandIn : public RackWindow {
public:
    void CreateAndShowRack() override;
    QWidget* Rack() const override { return rack_; }

private:
    class Window : public QMainWindow, public MenuItemEnabler {
    public:
        Window();
        void Event_EnableMenuItems(Menu& menu) override;
    };
    QPointer<Window> rack_;
};
