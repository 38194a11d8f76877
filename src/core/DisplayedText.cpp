/*
 * Replaces CR LF before lone CRs, so that "\r\n" gives one line feed, not two.
 */
#include "core/DisplayedText.h"

QString DisplayedText(const QString& text) {
    QString displayed = text;
    displayed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    displayed.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return displayed;
}
