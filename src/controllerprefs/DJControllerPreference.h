#pragma once
// One option a controller bundle declares: a switch or a choice from a list, shown to the
// user under `Name` and kept in the preferences store under an entry of its own,
// "PrefsControllers_" + the controller's code + "_" + `PrefName`. The bundle loader makes
// the options; start-up loads their values, quit saves them, the controller preferences
// window edits them and the controller's scripts read them through GetCurrentValue.
//
// Main thread only: options are loaded, saved and edited there, and scripts run there.
#include "roles/controllerprefs/ControllerOption.h"

#include <QString>
#include <QVariant>

class DJControllerIdentity;

class DJControllerPreference : public ControllerOption {
public:
    // The declaration's PrefType: it only informs, the class tells the kinds apart.
    enum PrefType { kCheckbox = 0, kNumericPopupMenu = 1, kTextPopupMenu = 2 };

    // `controller` declared the option and outlives it.
    DJControllerPreference(const DJControllerIdentity& controller, int type, const QString& prefName,
                           const QString& name);

    // The value in use: a bool for a switch, a QString for a choice (also a numeric one).
    virtual QVariant GetCurrentValue() const = 0;

    // The entry's name, built anew at each use from the controller's current code.
    QString PrefKey() const;

    const QString Name;     // the check box caption or the popup menu's label
    const QString PrefName; // the option's key within its controller
    const DJControllerIdentity& myDJController;
    const int Type;

protected:
    // Stores `value` under the option's entry; a text the store refuses (a line break from
    // the bundle's declaration) is logged and not saved.
    void SaveText(const QString& value) const;
};
