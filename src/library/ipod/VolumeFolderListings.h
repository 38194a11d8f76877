#pragma once
// The regular files of a volume's folders, each folder read once: an import looks up
// thousands of tracks in a few dozen folders, and a system call per track costs more than
// the rest of its reading. A folder is opened only beneath the volume (never through a link
// that leads off it), so a regular file it lists lies on the volume.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <optional>

class VolumeFolderListings {
public:
    // Whether `folder` (relative to the volume's open folder `volume`, names joined by "/",
    // empty for the volume itself) lists `name` as a regular file. False says nothing of the
    // name: it may be a symbolic link, missing, or in a folder whose listing gives no types
    // or cannot be read; the caller then looks at the name itself.
    bool ListsRegularFile(int volume, QByteArrayView folder, QByteArrayView name);

private:
    // The folder's regular files; nothing when the folder cannot be opened beneath the volume.
    static std::optional<QSet<QByteArray>> ReadFolder(int volume, QByteArrayView folder);

    // Listings of the folders opened so far, at most kMaxFolders of them.
    static constexpr qsizetype kMaxFolders = 4096;
    QHash<QByteArray, QSet<QByteArray>> folders_;
};
