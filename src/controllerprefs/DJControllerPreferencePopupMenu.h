#pragma once
// A choice among listed values, shown as a popup menu: each row shows a name and stands
// for a value text (a numeric option's values are decimal texts). Stored as the value text.
//
// The value in use is always one the list holds, so the scripts never see a value the
// window cannot show: a stored text the list no longer holds, or a declared default
// outside a numeric range, gives way to the default when the list holds it, else to the
// first listed value, and that is what quit saves. (A value only a newer bundle lists is
// therefore lost after a run with an older one.) An option without values keeps its text.
#include "controllerprefs/DJControllerPreference.h"

#include <QStringList>

class DJControllerPreferencePopupMenu : public DJControllerPreference {
public:
    // `type` is kNumericPopupMenu or kTextPopupMenu.
    DJControllerPreferencePopupMenu(const DJControllerIdentity& controller, int type, const QString& prefName,
                                    const QString& name, const QString& defaultValue);

    // Appends a row: names and values change only together, so row k has name k and value k.
    void AddMenuItem(const QString& name, const QString& value);
    const QStringList& MenuItemNames() const { return menuItemNames_; }
    const QStringList& MenuItemValues() const { return menuItemValues_; }

    void LoadValueFromPrefsFile() override;
    void SaveValueToPrefsFile() override;
    QVariant GetCurrentValue() const override { return QVariant(CurrentValue); }

    const QString DefaultValue;
    QString CurrentValue; // empty until loaded

private:
    // `value` when listed or when nothing is; else the default when listed, else row 0's value.
    QString ListedValue(const QString& value) const;

    QStringList menuItemNames_;
    QStringList menuItemValues_;
};
