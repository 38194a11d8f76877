#pragma once
// The menu bar's items as the rack tests choose them: by name and index, with the enabling run
// first, as the menu runs it before every choice.
#include "core/Menu.h"
#include "core/MenuItem.h"

#include <QApplication>

#include <stdexcept>

namespace menutest {

inline MenuItem& Item(const char* name, int index = MenuItem::kNoIndex) {
    MenuItem* item = Menu::Instance()->Item(QString::fromLatin1(name), index);
    if (!item)
        throw std::runtime_error(name);
    return *item;
}

// Chooses the item as the menu does: enabling runs first; false when it was disabled.
inline bool Choose(const char* name, int index = MenuItem::kNoIndex) {
    Menu::Instance()->UpdateMenuItems();
    MenuItem& item = Item(name, index);
    if (!item.isEnabled())
        return false;
    item.trigger();
    QApplication::processEvents();
    return true;
}

} // namespace menutest
