/*
 * Prepares artist and title texts for display through one shared helper, which differs only in the
 * text used for an unknown value.
 */
#include "deck/ModConMenus.h"

#include "texts/ModLocalisation.h"

namespace ModConMenus {

namespace {

QString CheckForUnknown(QString text, const QString& unknown) {
    if (text.startsWith(QLatin1Char('-')))
        text[0] = QChar(0x2013);
    // The two bounds only find out whether anything but spaces is there; an empty text meets the
    // same test at once.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    if (first == last)
        return QLatin1Char('[') + unknown + QLatin1Char(']');
    return text;
}

} // namespace

QString CheckForUnknownArtist(const QString& text) {
    return CheckForUnknown(text, ModLocalisation::Text_UnknownArtist());
}

QString CheckForUnknownSongName(const QString& text) {
    return CheckForUnknown(text, ModLocalisation::Text_UnknownTrackName());
}

} // namespace ModConMenus
