#pragma once
// Opens a library source's song database file, or makes it anew, in the program's data
// folder. A user's database holds what the decks analysed over months, so it is never thrown
// away for a passing error: only a file that is no song database of this schema (not a
// database, another program's, corrupt, another schema version, a table or column missing)
// is replaced, and it is first set aside beside the new one (DatabaseFileAside). A file that
// cannot be opened for any other reason (locked by another Quendal, permission, I/O, a full
// disk) is left as it is.
#include "library/database/iDatabase.h"

#include <QString>
#include <memory>

namespace ModDatabase {

// Opens or creates the database named `name` (one plain file name: no "/", no NUL, not "."
// or "..", at most 200 bytes of UTF-8). True when `outDatabase` then holds an open database
// with its four tables bound; `created` tells whether the file was made anew. False, and
// the box "Unable to open library database file" (after "Unable to create library database
// file" when a creation failed), when it can be neither; no box for a refused name or when
// there is no data folder. Takes the kernel lock: never call it holding the lock.
bool TryAndOpeniDatabase(const QString& name, std::shared_ptr<iDatabase>& outDatabase, bool& created);

bool IsPlainFileName(const QString& name);

} // namespace ModDatabase
