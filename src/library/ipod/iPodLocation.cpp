#include "library/ipod/iPodLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString WithSlash(const QString& path) {
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

iPodLocation::iPodLocation(const FolderItem& volume)
    : root_(WithSlash(volume.AbsolutePath())),
      resolvedRoot_(
          WithSlash(volume.IsNil() ? QString() : QFileInfo(volume.AbsolutePath()).canonicalFilePath())) {
    if (!resolvedRoot_.isEmpty())
        rootFolder_ = ::open(QFile::encodeName(resolvedRoot_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

iPodLocation::~iPodLocation() {
    if (rootFolder_ >= 0)
        ::close(rootFolder_);
}

QString iPodLocation::FileURL(const QString& location) const {
    if (rootFolder_ < 0 || location.isEmpty())
        return QString();
    QStringList names = location.split(QLatin1Char(':'));
    // The path begins with the separator.
    if (names.first().isEmpty())
        names.removeFirst();
    if (names.isEmpty())
        return QString();
    for (const QString& name : names) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            return QString();
    }
    const QString relative = names.join(QLatin1Char('/'));
    if (!ExistsBeneath(QFile::encodeName(relative)))
        return QString();
    return QString::fromUtf8(QUrl::fromLocalFile(root_ + relative).toEncoded(QUrl::FullyEncoded));
}

bool iPodLocation::ExistsBeneath(const QByteArray& relative) const {
    // One lookup that the kernel keeps beneath the volume's folder.
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long found = ::syscall(SYS_openat2, rootFolder_, relative.constData(), &how, sizeof how);
    if (found >= 0) {
        ::close(int(found));
        return true;
    }
    if (errno != ENOSYS && errno != EPERM)
        return false;
    // A kernel without that lookup: the file's resolved path must lie within the volume's.
    const QString resolved = QFileInfo(root_ + QFile::decodeName(relative)).canonicalFilePath();
    return !resolved.isEmpty() && resolved.startsWith(resolvedRoot_);
}
