#include "library/grid/LibraryGridQuery.h"

#include <QStringList>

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
        select.sql += QStringLiteral(" AND (Tracks.SearchField LIKE ?)");
        select.values.emplace_back(QLatin1Char('%') + word + QLatin1Char('%'));
    }
    select.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return select;
}
