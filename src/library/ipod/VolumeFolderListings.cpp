#include "library/ipod/VolumeFolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

bool VolumeFolderListings::ListsRegularFile(int volume, QByteArrayView folder, QByteArrayView name) {
    auto found = folders_.constFind(QByteArray::fromRawData(folder.data(), folder.size()));
    if (found == folders_.cend()) {
        if (folders_.size() >= kMaxFolders)
            return false;
        std::optional<QSet<QByteArray>> files = ReadFolder(volume, folder);
        // A folder that cannot be read is not kept: its tracks are looked at one by one.
        if (!files)
            return false;
        found = folders_.insert(folder.toByteArray(), std::move(*files));
    }
    return found->contains(QByteArray::fromRawData(name.data(), name.size()));
}

std::optional<QSet<QByteArray>> VolumeFolderListings::ReadFolder(int volume, QByteArrayView folder) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : folder.toByteArray();
    const long opened = ::syscall(SYS_openat2, volume, path.constData(), &how, sizeof how);
    if (opened < 0)
        return std::nullopt;
    DIR* listing = ::fdopendir(int(opened));
    if (!listing) {
        ::close(int(opened));
        return std::nullopt;
    }
    QSet<QByteArray> files;
    while (const dirent* entry = ::readdir(listing)) {
        // A link, or an entry whose type the file system does not tell, is not taken here.
        if (entry->d_type == DT_REG)
            files.insert(QByteArray(entry->d_name));
    }
    ::closedir(listing);
    return files;
}
