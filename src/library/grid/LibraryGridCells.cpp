/*
 * Turns stored track values into the text, star count or picture choice that a cell shows. The
 * functions keep no state and do not depend on one another, so they can be called in any order;
 * out-of-range input gives an empty text or a clamped value, not an error.
 */
#include "library/grid/LibraryGridCells.h"

#include "library/ModLibraryColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace LibraryGridCells {

namespace {

QString TwoDigits(int64_t value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString LibrarySecondsToString(double seconds, bool showHundredths, QChar decimalSeparator) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives an
    // empty text.
    if (!(seconds >= 0))
        return {};
    // Counted in whole hundredths (rounded) or whole seconds (cut), so a carry reaches the
    // minutes, hours and days as it should.
    const int64_t total = showHundredths ? std::llround(seconds * 100.0) : int64_t(std::floor(seconds));
    const int64_t wholeSeconds = showHundredths ? total / 100 : total;
    // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds: "1:02:03:04".
    const int64_t days = wholeSeconds / 86400;
    const int64_t hours = wholeSeconds % 86400 / 3600;
    const int64_t minutes = wholeSeconds % 3600 / 60;
    const int64_t secs = wholeSeconds % 60;
    QString text;
    // Once there are days the hours show even at zero: 86400 seconds is "1:00:00:00".
    if (days > 0)
        text = QString::number(days) + QLatin1Char(':') + TwoDigits(hours) + QLatin1Char(':');
    else if (hours > 0)
        text = QString::number(hours) + QLatin1Char(':');
    // Minutes are padded only behind a larger unit: 60 seconds is "1:00", 3600 is "1:00:00".
    text += days > 0 || hours > 0 ? TwoDigits(minutes) : QString::number(minutes);
    text += QLatin1Char(':') + TwoDigits(secs);
    if (showHundredths)
        text += decimalSeparator + TwoDigits(total % 100);
    return text;
}

int RatingStars(int rating) {
    // Part stars are dropped: 59 / 20 is 2.95, so two stars.
    const int stars = int(std::floor(double(rating) / 20.0));
    return stars < 0 ? 0 : (stars > 5 ? 5 : stars);
}

QString TrackNumberText(int number, int count) {
    if (count > 0)
        return QString::number(number) + QStringLiteral(" of ") + QString::number(count);
    return number > 0 ? QString::number(number) : QString();
}

QString CommentText(const QString& comment) {
    QString text = comment;
    text.replace(QChar(10), QChar(0x2326));
    return text;
}

QString ElidedCellText(const QFontMetrics& metrics, const QString& text, int widthPixels) {
    // One character more than could show: a text cut there still shows that it goes on.
    const qsizetype measured = qsizetype(std::max(widthPixels, 0)) + 1;
    if (text.size() <= measured)
        return metrics.elidedText(text, Qt::ElideRight, widthPixels);
    // If the last unit kept is the first half of a surrogate pair it is dropped too, so no half
    // character is drawn. The index is valid because measured is at least 1 and the text is
    // longer.
    const qsizetype end = text.at(measured - 1).isHighSurrogate() ? measured - 1 : measured;
    return metrics.elidedText(text.left(end) + QChar(0x2026), Qt::ElideRight, widthPixels);
}

KindPicture KindPictureFor(const QString& kind, bool hasVideo, bool notAFile) {
    // The order decides: a protected video with hasVideo set shows as unusable, not as video.
    if (notAFile || kind == ModLibraryColumns::kLibraryKind_ProtectedMPEG4VideoFile())
        return KindPicture::Unusable;
    if (hasVideo)
        return KindPicture::Video;
    if (kind == ModLibraryColumns::kLibraryKind_ProtectedAACAudioFile())
        return KindPicture::Lock;
    return KindPicture::None;
}

} // namespace LibraryGridCells
