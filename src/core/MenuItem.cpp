/*
 * Sets up a menu item from its table values and keeps the program's check mark in checked_, apart
 * from Qt's own flag, which a choice flips.
 */
#include "core/MenuItem.h"

#include "core/MacModifiers.h"

#include <QWidget>

MenuItem::MenuItem(const QString& name, int index, const QString& text, const QString& shortcut,
                   bool autoEnable, Kind kind, QObject* parent)
    : QAction(parent), index_(index), autoEnable_(autoEnable), kind_(kind) {
    setObjectName(name);
    if (text == QLatin1String("-"))
        setSeparator(true);
    else
        setText(text);
    setShortcut(MacModifiers::ShortcutFromMacText(shortcut));
    setEnabled(autoEnable);
}

void MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    // The first call makes the item checkable, even when `checked` is false.
    setCheckable(true);
    setChecked(checked);
}

void MenuItem::KeepCheckMark() {
    if (isCheckable())
        setChecked(checked_);
}

void MenuItem::Close() {
    // The list is a copy, so removing the item while looping does not disturb it.
    for (QObject* holder : associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder))
            widget->removeAction(this);
    }
    delete this;
}
