/*
 * Checks an item before raising its callback, so the handler finds the selection already in place.
 */
#include "prefswindows/general/GeneralPrefsToolbarItem.h"

void SelectableToolbarItem::SetSelected() {
    setChecked(true);
    if (SetAsSelected)
        SetAsSelected(*this);
}

GeneralPrefsToolbarItem::GeneralPrefsToolbarItem(int index, QObject* parent)
    : SelectableToolbarItem(parent), index_(index) {
    setCheckable(true);
}
