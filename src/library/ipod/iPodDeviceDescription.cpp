#include "library/ipod/iPodDeviceDescription.h"

#include "volumes/ScsiInquiry.h"

#include <QFile>

namespace iPodDeviceDescription {

namespace {

// The description is a few kilobytes; a larger file is not one.
constexpr qint64 kLargestDescription = 1 << 20;

} // namespace

QString GetiPodXML(const FolderItem& volume, ScsiInquiry* device) {
    if (!volume.IsNil()) {
        QFile file(volume.Child(QStringLiteral("iPod_Control"))
                       .Child(QStringLiteral("Device"))
                       .Child(QStringLiteral("SysInfoExtended"))
                       .AbsolutePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.read(kLargestDescription);
            if (!text.isEmpty())
                return QString::fromUtf8(text);
        }
    }
    if (!device)
        return QString();
    const std::string described = ReadiPodDescription(*device);
    return QString::fromUtf8(described.data(), qsizetype(described.size()));
}

} // namespace iPodDeviceDescription
