/*
 * Show tries the desktop's URL handler first and builds the error text only when that reports
 * failure.
 */
#include "core/Browser.h"

#include "core/ModMsgBox.h"
#include "texts/ModLocalisation.h"

#include <QDesktopServices>

namespace Browser {

namespace {

QString Text_NoBrowserCouldBeStarted() {
    return ModLocalisation::Lookup("Browser.Text_NoBrowserCouldBeStarted",
                                   QStringLiteral("No web browser could be started to show:"));
}

QString CouldNotShowMessage(const QUrl& url) {
    return Text_NoBrowserCouldBeStarted() + QStringLiteral("\r") +
           (url.isLocalFile() ? url.toLocalFile() : url.toString());
}

} // namespace

void Show(const QUrl& url) {
    if (!QDesktopServices::openUrl(url))
        ModMsgBox::ErrorMessageBox(CouldNotShowMessage(url));
}

} // namespace Browser
