/*
 * Shows a bare modal dialog for either preferences window, telling the two apart by object name
 * alone.
 */
#include "prefs/PreferenceWindowsStandIn.h"

#include "core/ModalHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

void ShowWindowStandIn(const QString& name) {
    // Lives on the stack and is the parent of the button box and layout, so all of them are
    // destroyed when this function returns.
    QDialog window;
    window.setObjectName(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    (new QVBoxLayout(&window))->addWidget(buttons);
    ModalHost::ShowModalWindow(window);
}

} // namespace

void PreferenceWindowsStandIn::ShowOutputPreferencesWithoutCancel() {
    ShowWindowStandIn(QStringLiteral("OutputPreferencesWindow"));
}

void PreferenceWindowsStandIn::ShowGeneralPreferencesOnITunesPaneWithoutCancel() {
    ShowWindowStandIn(QStringLiteral("MacGeneralPreferencesWindow"));
}
