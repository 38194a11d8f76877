#pragma once
// An on/off option, shown as a check box. Stored as "true" or "false"; any stored text
// other than "true" (in any letter case) reads as off, whatever the default.
#include "controllerprefs/DJControllerPreference.h"

class DJControllerPreferenceCheckbox : public DJControllerPreference {
public:
    DJControllerPreferenceCheckbox(const DJControllerIdentity& controller, const QString& prefName,
                                   const QString& name, bool defaultValue);

    void LoadValueFromPrefsFile() override;
    void SaveValueToPrefsFile() override;
    QVariant GetCurrentValue() const override { return QVariant(CurrentValue); }

    const bool DefaultValue;
    bool CurrentValue = false; // off until loaded
};
