/*
 * Fills the popup from the device list in ModOutputs, clearing the old rows first. An index that
 * yields no device gets no row, so later rows then no longer match their list index.
 */
#include "prefswindows/output/OutputDevicesPopupMenu.h"

#include "audio/ModOutputs.h"

OutputDevicesPopupMenu::OutputDevicesPopupMenu(QWidget* parent) : DevicesPopupMenu(parent) {
    Event_Open();
}

void OutputDevicesPopupMenu::Event_Open() {
    AddOutputDevicesToPopupMenu();
}

void OutputDevicesPopupMenu::AddOutputDevicesToPopupMenu() {
    RemoveAllRows();
    for (int index = 0; index < ModOutputs::GetNumberOfOutputDevices(); ++index) {
        const std::shared_ptr<GenericAudioDevice> device = ModOutputs::GetOutputDevice(index);
        if (device)
            AddRow(device->LocalisedName, device->UniqueID());
    }
}
