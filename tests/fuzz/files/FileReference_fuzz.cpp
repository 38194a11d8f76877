// libFuzzer target: file references come from stored preferences and libraries, file URLs and
// an iPod's track locations from libraries and devices, so any bytes must give an item or none
// without a crash or undefined behaviour. A location on the fake iPod below must never reach
// a file outside its volume, whatever its links.
#include "FuzzSeeds.h"
#include "core/FSRef.h"
#include "core/FSSpec.h"
#include "core/MacOSException.h"
#include "core/ModFolderItems.h"
#include "library/ipod/iPodLocation.h"
#include "media/DataRef.h"
#include "support/FuzzFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A volume with a track, a link to it, a link out of the volume and a file beside the volume.
const FolderItem& Volume() {
    static const FolderItem volume = [] {
        const QString root = FuzzFolder() + QStringLiteral("/volume");
        QDir().mkpath(root + QStringLiteral("/iPod_Control/Music/F00"));
        QFile track(root + QStringLiteral("/iPod_Control/Music/F00/ABCD.mp3"));
        if (!track.open(QIODevice::WriteOnly))
            std::abort();
        QFile outside(FuzzFolder() + QStringLiteral("/outside.mp3"));
        if (!outside.open(QIODevice::WriteOnly))
            std::abort();
        QFile::link(QStringLiteral("ABCD.mp3"), root + QStringLiteral("/iPod_Control/Music/F00/Link.mp3"));
        QFile::link(QStringLiteral("../../../../outside.mp3"),
                    root + QStringLiteral("/iPod_Control/Music/F00/Out.mp3"));
        QFile::link(FuzzFolder(), root + QStringLiteral("/iPod_Control/Up"));
        return FolderItem(root);
    }();
    return volume;
}

void CheckBeneathVolume(const QString& url) {
    const FolderItem item = ModFolderItems::GetFolderItemFromFileURL(url);
    const QString resolved = QFileInfo(item.AbsolutePath()).canonicalFilePath();
    const QString root = QFileInfo(Volume().AbsolutePath()).canonicalFilePath() + QLatin1Char('/');
    if (!resolved.startsWith(root)) {
        std::fprintf(stderr, "A track location reached %s, outside the volume\n", qUtf8Printable(resolved));
        std::abort();
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    return {":iPod_Control:Music:F00:ABCD.mp3",
            ":iPod_Control:Music:F00:Link.mp3",
            "file:///tmp/a%20b.mp3",
            "file://localhost/usr/share/",
            "/usr/share/doc",
            "file:///%C3%A9t%C3%A9/%2e%2e/x"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QByteArray record(bytes.data(), qsizetype(bytes.size()));
    const QString text = QString::fromUtf8(record);

    const FSRef ref = FSRef::FromBytes(record);
    (void)ref.Name();
    (void)ModFolderItems::GetFolderItemFromFSRef(&ref);
    try {
        const FSSpec record(&ref);
        (void)record.parID();
    } catch (const MacOSException&) {
    }
    (void)ModFolderItems::GetFolderItemFromFileURL(text);
    platform::media::DataRef dataRef;
    (void)platform::media::DataRefFromURL(bytes, &dataRef);

    static const iPodLocation locations(Volume());
    const QString url = locations.FileURL(text);
    if (!url.isEmpty())
        CheckBeneathVolume(url);
    return 0;
}
