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

bool AnyCompanionExists(const QString& path) {
    for (const char* companion : kCompanions) {
        if (QFileInfo::exists(path + QLatin1String(companion)))
            return true;
    }
    return false;
}

// "<prefix><date> <time>)", or with " #2", " #3"... before the parenthesis when a copy set
// aside within the same second holds that name: no copy is ever replaced.
QString FreeAsideName(const QDir& folder, const QString& prefix, const QString& stamp) {
    QString name = prefix + stamp + QLatin1Char(')');
    for (int number = 2; AnyCompanionExists(folder.filePath(name)); ++number)
        name = prefix + stamp + QStringLiteral(" #%1)").arg(number);
    return name;
}

} // namespace

QString SetAside(const QString& path, const QDateTime& when) {
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QString aside = folder.filePath(FreeAsideName(folder, AsidePrefix(file.fileName()),
                                                        when.toString(QStringLiteral("yyyy-MM-dd HHmmss"))));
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
    return aside;
}

} // namespace DatabaseFileAside
