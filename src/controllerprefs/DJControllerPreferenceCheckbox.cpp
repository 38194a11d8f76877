/*
 * Moves the switch between CurrentValue and its text in the store, under the key of the base
 * class, with the declared default handed along when loading. Loading comes first: a save before
 * it would write "false", whatever the default.
 */
#include "controllerprefs/DJControllerPreferenceCheckbox.h"

#include "prefs/EasyPrefs.h"

DJControllerPreferenceCheckbox::DJControllerPreferenceCheckbox(const DJControllerIdentity& controller,
                                                               const QString& prefName, const QString& name,
                                                               bool defaultValue)
    : DJControllerPreference(controller, kCheckbox, prefName, name), DefaultValue(defaultValue) {}

void DJControllerPreferenceCheckbox::LoadValueFromPrefsFile() {
    CurrentValue = EasyPrefs::GetPrefBoolean(PrefKey(), DefaultValue);
}

void DJControllerPreferenceCheckbox::SaveValueToPrefsFile() {
    SaveText(CurrentValue ? QStringLiteral("true") : QStringLiteral("false"));
}
