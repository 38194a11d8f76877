/*
 * Runs an empty modal dialog with one OK button; the dialog lives on the stack and owns its button
 * box and layout, so both go when the method returns.
 */
#include "prefs/GeneralPreferencesWindowStandIn.h"

#include "core/ModalHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

void GeneralPreferencesWindowStandIn::ShowGeneralPreferencesOnITunesPaneWithoutCancel() {
    QDialog window;
    window.setObjectName(QStringLiteral("MacGeneralPreferencesWindow"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    (new QVBoxLayout(&window))->addWidget(buttons);
    ModalHost::ShowModalWindow(window);
}
