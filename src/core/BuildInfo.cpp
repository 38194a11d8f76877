#include "core/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace BuildInfo {

QString Version() {
    return QStringLiteral(QUENDAL_VERSION);
}

QString ResourcesFolder() {
    // An installed program sits in <prefix>/bin and finds <prefix>/share/quendal.
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quendal");
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    return QStringLiteral(QUENDAL_BUILD_RESOURCES);
}

QString PluginFolder() {
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quendal");
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    return QStringLiteral(QUENDAL_BUILD_PLUGIN_DIR);
}

} // namespace BuildInfo
