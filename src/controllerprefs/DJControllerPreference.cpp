/*
 * Builds the store key from the controller's code and the option's name, and writes value texts
 * under it for the subclasses, which load through the same key.
 */
#include "controllerprefs/DJControllerPreference.h"

#include "controllerprefs/DJControllerIdentity.h"
#include "core/ModLogging.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"

DJControllerPreference::DJControllerPreference(const DJControllerIdentity& controller, int type,
                                               const QString& prefName, const QString& name)
    : Name(name), PrefName(prefName), myDJController(controller), Type(type) {}

QString DJControllerPreference::PrefKey() const {
    return ModPrefs::ControllerPrefKey(myDJController.GetUniqueID(), PrefName);
}

void DJControllerPreference::SaveText(const QString& value) const {
    const QString key = PrefKey();
    // The caller learns nothing of a refusal, and the option keeps its value in memory.
    if (!EasyPrefs::SetPrefString(key, value))
        ModLogging::LogControllerEvent(
            QStringLiteral("--!!!!-- The controller option ") + key +
            QStringLiteral(" was not saved: its name or value holds a line break"));
}
