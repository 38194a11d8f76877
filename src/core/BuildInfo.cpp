#include "core/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace BuildInfo {

QString Version() {
    return QStringLiteral(QUENDAL_VERSION);
}

int NonReleaseVersion() {
    return QUENDAL_NON_RELEASE_VERSION;
}

namespace {

// An installed program sits in <prefix>/bin and finds <prefix>/share/quendal.
QString InstalledShareFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share");
}

bool Installed() {
    return QFileInfo(InstalledShareFolder() + QStringLiteral("/quendal")).isDir();
}

} // namespace

QString ResourcesFolder() {
    if (Installed())
        return QDir(InstalledShareFolder() + QStringLiteral("/quendal")).canonicalPath();
    return QStringLiteral(QUENDAL_BUILD_RESOURCES);
}

QString ReadMeFile() {
    if (Installed())
        return QDir::cleanPath(
            QDir(InstalledShareFolder()).absoluteFilePath(QStringLiteral("doc/quendal/README.md")));
    return QStringLiteral(QUENDAL_SOURCE_README);
}

// Only beside the program: an installed one finds <prefix>/lib/quendal, one in the build tree
// its own folder. Never a folder named at build time, which may be gone or someone else's.
QString PluginFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installed = programFolder + QStringLiteral("/../lib/quendal");
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    return programFolder;
}

} // namespace BuildInfo
