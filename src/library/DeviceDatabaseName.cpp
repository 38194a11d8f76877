/*
 * Builds a device's song database name by escaping its identifier in one step.
 */
#include "library/DeviceDatabaseName.h"

#include <QByteArray>

QString DeviceDatabaseName(const QString& deviceIdentifier) {
    // By default toPercentEncoding leaves ".", "_" and "~" as they are; listing them encodes them
    // too, so "../a" becomes "%2E%2E%2Fa".
    const QByteArray kept = deviceIdentifier.toUtf8().toPercentEncoding({}, QByteArrayLiteral("._~"));
    return QStringLiteral("iPod library (") + QString::fromLatin1(kept) + QLatin1Char(')');
}
