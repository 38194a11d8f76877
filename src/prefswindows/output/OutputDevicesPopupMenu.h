#pragma once
// The popup of the listed output devices, in the order of the device list. It fills itself
// when made and follows later changes of the list only when refilled.
#include "prefswindows/output/DevicesPopupMenu.h"

class OutputDevicesPopupMenu : public DevicesPopupMenu {
    Q_OBJECT
public:
    explicit OutputDevicesPopupMenu(QWidget* parent = nullptr);

    void Event_Open();
    // Refills the menu from the current device list, leaving no row selected.
    void AddOutputDevicesToPopupMenu();
};
