#include "library/ipod/iPodVolumeTest.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The child folder of `folder` named `name`, whatever its letter case; empty when none.
QString ChildFolder(const QString& folder, const QString& name) {
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& child : children) {
        if (child.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + child;
    }
    return {};
}

bool IsiPodFileSystem(const std::string& type) {
    static constexpr std::array<std::string_view, 3> kTypes = {"vfat", "msdos", "hfsplus"};
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

} // namespace

bool VolumeIsAniPod(const MountedVolume& volume) {
    // A bind mount of a folder inside a volume is not the volume's root.
    if (volume.root != "/" || !IsiPodFileSystem(volume.fileSystem))
        return false;
    const QString control =
        ChildFolder(QFile::decodeName(volume.mountPoint.c_str()), QStringLiteral("iPod_Control"));
    return !control.isEmpty() && !ChildFolder(control, QStringLiteral("iTunes")).isEmpty();
}
