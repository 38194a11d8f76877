/*
 * Keeps the rows as two parallel lists and checks a loaded text against the values before it
 * becomes CurrentValue. The rows must be added before loading: with an empty list every text
 * passes unchecked.
 */
#include "controllerprefs/DJControllerPreferencePopupMenu.h"

#include "prefs/EasyPrefs.h"

DJControllerPreferencePopupMenu::DJControllerPreferencePopupMenu(const DJControllerIdentity& controller,
                                                                 int type, const QString& prefName,
                                                                 const QString& name,
                                                                 const QString& defaultValue)
    : DJControllerPreference(controller, type, prefName, name), DefaultValue(defaultValue) {}

void DJControllerPreferencePopupMenu::AddMenuItem(const QString& name, const QString& value) {
    menuItemNames_.append(name);
    menuItemValues_.append(value);
}

void DJControllerPreferencePopupMenu::LoadValueFromPrefsFile() {
    CurrentValue = ListedValue(EasyPrefs::GetPrefString(PrefKey(), DefaultValue));
}

void DJControllerPreferencePopupMenu::SaveValueToPrefsFile() {
    SaveText(CurrentValue);
}

QString DJControllerPreferencePopupMenu::ListedValue(const QString& value) const {
    if (menuItemValues_.isEmpty() || menuItemValues_.contains(value))
        return value;
    // With values 1, 2, 3 and a stored 9, a default of 2 gives 2, while a default of 5 gives 1.
    return menuItemValues_.contains(DefaultValue) ? DefaultValue : menuItemValues_.first();
}
