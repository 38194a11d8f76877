#pragma once
// The playlists of one song database as the sources tree lists them: every record of the
// Playlists table by type, then name.
#include <QString>

#include <vector>

class iDatabase;

struct PlaylistRecord {
    QString name;
    int typeID = 0;
    int uniqueID = 0;
    QString persistentID;
    QString parentPersistentID;
};

// Reads them under the kernel lock, which must not be held by the caller; none for a null or
// closed database, or when the select finds nothing.
std::vector<PlaylistRecord> ReadPlaylistRecords(iDatabase* database);
