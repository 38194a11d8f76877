/*
 * Computes the values that track records share: dates counted from 1904, the localised
 * modification text, the auto gain and the artist sort key.
 */
#include "library/sources/iBaseTrack.h"

#include <QLocale>
#include <cmath>

namespace {

QDateTime FromSeconds(double seconds) {
    static const QDateTime kOrigin(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    // Rounded to the nearest millisecond, so 1.0006 seconds becomes 1001 ms past the origin.
    return kOrigin.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace

QDateTime iBaseTrack::DateAdded(double seconds) {
    return FromSeconds(seconds);
}

QDateTime iBaseTrack::DateModified(double seconds) {
    return FromSeconds(seconds);
}

QDateTime iBaseTrack::LastPlayDate(double seconds) {
    return FromSeconds(seconds);
}

QString iBaseTrack::LastModified() {
    const QLocale locale;
    const QDateTime date = DateModified(GetDateModifiedSeconds()).toLocalTime();
    const QDateTime time = DateModified(GetDateModifiedSeconds()).toLocalTime();
    return locale.toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), QLocale::LongFormat);
}

int32_t iBaseTrack::PeakLevel(int32_t volumeAdjustment) {
    if (volumeAdjustment <= 0)
        return -1;
    // An adjustment of 100 gives 128 - 50.5 = 77.5, stored as 77; 255 gives 0.
    return static_cast<int32_t>(128.0 - (static_cast<double>(volumeAdjustment) + 1.0) / 2.0);
}

QString iBaseTrack::ArtistNoThe(const QString& artist) {
    const QString lower = artist.toLower();
    // Lowering first lets the prefix match in any case: "THE End" becomes "end".
    return lower.startsWith(QLatin1String("the ")) ? lower.mid(4) : lower;
}
