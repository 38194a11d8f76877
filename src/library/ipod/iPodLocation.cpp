#include "library/ipod/iPodLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString WithSlash(const QString& path) {
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool IsPlainName(QStringView name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// What a URL's path keeps as it is; QUrl's fully encoded form writes every other byte as "%XX".
bool KeptInPath(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!$&'()*+,-./:;=@[]_~", c) != nullptr;
}

// The path's UTF-8 bytes as QUrl's fully encoded form writes them.
void AppendPercentEncoded(QString& url, const QByteArray& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (c != 0 && KeptInPath(c)) {
            url += QLatin1Char(char(c));
        } else {
            url += QLatin1Char('%');
            url += QLatin1Char(kDigits[c >> 4]);
            url += QLatin1Char(kDigits[c & 15]);
        }
    }
}

} // namespace

iPodLocation::iPodLocation(const FolderItem& volume)
    : root_(WithSlash(volume.AbsolutePath())),
      resolvedRoot_(
          WithSlash(volume.IsNil() ? QString() : QFileInfo(volume.AbsolutePath()).canonicalFilePath())) {
    if (!resolvedRoot_.isEmpty())
        rootFolder_ = ::open(QFile::encodeName(resolvedRoot_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!root_.isEmpty())
        rootURL_ = QString::fromUtf8(QUrl::fromLocalFile(root_).toEncoded(QUrl::FullyEncoded));
}

iPodLocation::~iPodLocation() {
    if (rootFolder_ >= 0)
        ::close(rootFolder_);
}

QString iPodLocation::FileURL(const QString& location) const {
    if (rootFolder_ < 0 || location.isEmpty())
        return QString();
    QStringView path = location;
    // The path begins with the separator.
    if (path.startsWith(QLatin1Char(':')))
        path = path.sliced(1);
    if (path.isEmpty())
        return QString();
    for (const QStringView name : path.tokenize(QLatin1Char(':'))) {
        if (!IsPlainName(name))
            return QString();
    }
    QString relativePath = path.toString();
    relativePath.replace(QLatin1Char(':'), QLatin1Char('/'));
    const QByteArray relative = QFile::encodeName(relativePath);
    if (!ExistsBeneath(relative))
        return QString();
    // The volume's part as QUrl writes it, the names below it encoded the same way.
    QString url = rootURL_;
    url.reserve(url.size() + relative.size() * 3);
    AppendPercentEncoded(url, relative);
    return url;
}

bool iPodLocation::ExistsBeneath(const QByteArray& relative) const {
    // A regular file its folder lists, the folder opened beneath the volume, lies on it.
    const qsizetype slash = relative.lastIndexOf('/');
    const QByteArrayView folder = slash < 0 ? QByteArrayView() : QByteArrayView(relative).first(slash);
    if (listings_.ListsRegularFile(rootFolder_, folder, QByteArrayView(relative).sliced(slash + 1)))
        return true;
    // One lookup that the kernel keeps beneath the volume's folder.
    const int found =
        VolumeFolderListings::OpenBeneath(rootFolder_, relative.constData(), O_PATH | O_CLOEXEC);
    if (found >= 0) {
        ::close(found);
        return true;
    }
    if (errno != ENOSYS && errno != EPERM)
        return false;
    // A kernel without that lookup: the file's resolved path must lie within the volume's.
    const QString resolved = QFileInfo(root_ + QFile::decodeName(relative)).canonicalFilePath();
    return !resolved.isEmpty() && resolved.startsWith(resolvedRoot_);
}
