#pragma once
// The texts of a track's artist and title as the deck's title line and its menus show them.
#include <QString>

namespace ModConMenus {

// A leading "-" becomes an en dash; a text of nothing but spaces becomes the unknown-artist
// text in square brackets; any other text is kept as it is (untrimmed).
QString CheckForUnknownArtist(const QString& text);
// The same with the unknown-track-name text.
QString CheckForUnknownSongName(const QString& text);

} // namespace ModConMenus
