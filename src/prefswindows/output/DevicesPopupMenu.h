#pragma once
// A popup menu of output devices: rows show device names, tags hold their unique IDs.
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"

class DevicesPopupMenu : public ReturnSelectedRowTagPopupMenu {
    Q_OBJECT
public:
    using ReturnSelectedRowTagPopupMenu::ReturnSelectedRowTagPopupMenu;

    // Selects the row of the device with exactly this unique ID (the last such row when
    // several carry it). An ID no row carries leaves the selection as it was.
    void SetDeviceIndex(const QString& uniqueID);
};
