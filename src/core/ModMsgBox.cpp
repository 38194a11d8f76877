/*
 * Reports failures in a caution dialog with a single button. Both the numbered and the fatal form
 * build their text and pass it to the plain form, which shows it through ModalHost.
 */
#include "core/ModMsgBox.h"

#include "core/App.h"
#include "core/ModalHost.h"
#include "texts/ModLocalisation.h"

namespace ModMsgBox {

void ErrorMessageBox(const QString& message) {
    MessageDialog dialog;
    dialog.icon = MessageDialog::Icon::Caution;
    dialog.message = message;
    dialog.actionCaption = ModLocalisation::Text_OK();
    ModalHost::ShowMessageDialog(dialog);
}

void ErrorMessageBox(const QString& message, int code) {
    ErrorMessageBox(message + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'));
}

void FatalErrorMessageBox(const QString& message) {
    const QChar carriageReturn(u'\r');
    ErrorMessageBox(ModLocalisation::Text_UnableToContinue() + carriageReturn + message + carriageReturn +
                    ModLocalisation::Text_QuendalWillNowQuit());
    // Must follow the box: ModalHost shows nothing once a quit was requested.
    if (App* app = App::Instance())
        app->Quit(0);
}

} // namespace ModMsgBox
