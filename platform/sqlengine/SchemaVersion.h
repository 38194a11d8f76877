#pragma once
// The schema version of a song database file, read without changing the file.
#include <cstdint>
#include <string>

namespace platform::sqlengine {

// The file's application_id marks a song database of ours.
uint32_t SongDatabaseApplicationId();

// The file's user_version. Raises SQLite's failure for a file that cannot be read or is no
// SQLite database, and kForeignDatabase for another program's SQLite database.
int64_t ReadSchemaVersion(const std::string& path);

} // namespace platform::sqlengine
