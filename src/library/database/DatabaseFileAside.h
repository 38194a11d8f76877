#pragma once
// Keeps an unusable song database file rather than deleting it: the file moves, with its
// "-wal" and "-shm" companions, to "<name> (set aside <date> <time>)" beside it, and older
// set-aside copies of the same name go, so that one copy (the newest) remains.
#include <QDateTime>
#include <QString>

namespace DatabaseFileAside {

// The file's new path; empty when it could not be moved (it then stays where it was).
QString SetAside(const QString& path, const QDateTime& when);

} // namespace DatabaseFileAside
