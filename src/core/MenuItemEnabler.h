#pragma once
// A window or control that decides, each time the menus are about to be used, which
// menu items are enabled and which carry a check mark.
class Menu;

class MenuItemEnabler {
public:
    virtual ~MenuItemEnabler() = default;
    virtual void Event_EnableMenuItems(Menu& menu) = 0;
};
