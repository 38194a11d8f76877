#pragma once
// iTunes writes its whole library as one playlist marked "Master", and the library browser shows
// a source's tracks only through its playlists. A file cut down by hand or written by another
// program may hold tracks and no such playlist: it then gets one made of every track, in the
// order the file lists them, so that each imported track can be seen, searched and loaded.
#include <QString>

class iDatabase;

namespace WholeLibraryPlaylist {

// Adds the playlist `name` of type master, with every track of the database, when its
// Playlists hold no master and its Tracks hold at least one; its UniqueID is one above the
// highest of the others. Takes the kernel lock, which the caller must not hold.
void AddWhenMissing(iDatabase& database, const QString& name);

} // namespace WholeLibraryPlaylist
