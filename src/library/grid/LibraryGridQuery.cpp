/*
 * Builds the SQL text and its bound values side by side. Each search word adds one condition and
 * one value, so a track must match them all; with no words the whole playlist is selected.
 */
#include "library/grid/LibraryGridQuery.h"

#include <QStringList>

namespace {

// The words are matched as they are typed: LIKE's own characters in them are escaped.
constexpr QChar kLikeEscape = u'\\';

QString EscapedForLike(const QString& word) {
    QString escaped;
    escaped.reserve(word.size() + 2);
    for (const QChar c : word) {
        // The escape character is escaped as well, or it would swallow the character after it:
        // 50%_a becomes 50\%\_a.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kLikeEscape)
            escaped += kLikeEscape;
        escaped += c;
    }
    return escaped;
}

} // namespace

LibraryGridSelect BuildLibraryGridSelect(int playlistUniqueID, const QString& searchText,
                                         const QString& orderBy) {
    LibraryGridSelect select;
    select.sql =
        QStringLiteral("SELECT * FROM Tracks, PlaylistTracks WHERE PlaylistTracks.TrackUniqueIDPtr = "
                       "Tracks.UniqueID AND PlaylistTracks.PlaylistUniqueIDPtr = ") +
        QString::number(playlistUniqueID);
    // Runs of spaces give empty pieces, which add nothing.
    const QStringList words = searchText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // SQL receives a single backslash here, which must stay the same character as kLikeEscape.
        select.sql += QStringLiteral(" AND (Tracks.SearchField LIKE ? ESCAPE '\\')");
        select.values.emplace_back(QLatin1Char('%') + EscapedForLike(word) + QLatin1Char('%'));
    }
    // An ORDER BY list cannot be bound as a value, so it is joined in as it stands and must not be
    // empty.
    select.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return select;
}
