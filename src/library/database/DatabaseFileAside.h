#pragma once
// Keeps an unusable song database file rather than deleting it: the file moves, with its
// "-wal" and "-shm" companions, to "<name> (set aside <date> <time>)" beside it. Every copy
// stays until the user removes it: a second one within the same second is numbered
// ("<name> (set aside <date> <time> #2)").
#include <QDateTime>
#include <QString>

namespace DatabaseFileAside {

// The file's new path; empty when it could not be moved (it then stays where it was).
QString SetAside(const QString& path, const QDateTime& when);

} // namespace DatabaseFileAside
