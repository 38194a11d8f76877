/*
 * Converts a phone's location to a path and passes it on unless it was refused.
 */
#include "library/iphone/iPhoneFileReadTrack.h"

#include <QStringList>

QString iPhoneFileReadTrack::PhonePath(const QString& location) {
    QString path = location;
    path.replace(QLatin1Char(':'), QLatin1Char('/'));
    for (const QString& name : path.split(QLatin1Char('/'))) {
        // Compares whole names after the colons are replaced: ":Music:..:a" is refused, "a..b"
        // passes.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return QString();
    }
    return path;
}

void iPhoneFileReadTrack::SetLocation(const QString& location) {
    const QString path = PhonePath(location);
    if (!path.isEmpty())
        iBaseFileReadTrack::SetLocation(path);
}
