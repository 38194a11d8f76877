#include "library/ipod/iPodLocation.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace iPodLocation {

QString FileURL(const FolderItem& volume, const QString& location) {
    if (volume.IsNil() || location.isEmpty())
        return QString();
    QStringList names = location.split(QLatin1Char(':'));
    // The path begins with the separator.
    if (names.first().isEmpty())
        names.removeFirst();
    for (const QString& name : names) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            return QString();
    }
    if (names.isEmpty())
        return QString();
    const QString root = volume.AbsolutePath();
    const QString path =
        (root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')) + names.join(QLatin1Char('/'));
    const QFileInfo file(path);
    if (!file.exists())
        return QString();
    // A symbolic link on the volume may lead anywhere.
    const QString resolved = file.canonicalFilePath();
    QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    if (!resolvedRoot.endsWith(QLatin1Char('/')))
        resolvedRoot += QLatin1Char('/');
    if (resolved.isEmpty() || !resolved.startsWith(resolvedRoot))
        return QString();
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

} // namespace iPodLocation
