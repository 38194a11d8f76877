#include "library/database/DatabaseFileAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace DatabaseFileAside {

namespace {

const char* const kCompanions[] = {"", "-wal", "-shm"};

QString AsidePrefix(const QString& name) {
    return name + QStringLiteral(" (set aside ");
}

// Older copies of `name`, companions included; the one just made is kept.
void RemoveOlderCopies(const QDir& folder, const QString& name, const QString& kept) {
    const QString prefix = AsidePrefix(name);
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.startsWith(prefix))
            continue;
        bool isKept = false;
        for (const char* companion : kCompanions)
            isKept = isKept || entry == kept + QLatin1String(companion);
        if (!isKept)
            QFile::remove(folder.filePath(entry));
    }
}

} // namespace

QString SetAside(const QString& path, const QDateTime& when) {
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QString asideName =
        AsidePrefix(file.fileName()) + when.toString(QStringLiteral("yyyy-MM-dd HHmmss")) + QLatin1Char(')');
    const QString aside = folder.filePath(asideName);
    // A copy set aside within the same second is replaced.
    for (const char* companion : kCompanions)
        QFile::remove(aside + QLatin1String(companion));
    // All or nothing: a journal left behind would be read as the new database's.
    QStringList moved;
    for (const char* companion : kCompanions) {
        const QString from = path + QLatin1String(companion);
        if (*companion && !QFileInfo::exists(from))
            continue;
        if (!QFile::rename(from, aside + QLatin1String(companion))) {
            for (const QString& back : moved)
                QFile::rename(aside + back, path + back);
            return QString();
        }
        moved.append(QLatin1String(companion));
    }
    RemoveOlderCopies(folder, file.fileName(), asideName);
    return aside;
}

} // namespace DatabaseFileAside
