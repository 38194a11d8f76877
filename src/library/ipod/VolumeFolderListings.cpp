/*
 * Answers whether a folder on a volume holds a given regular file, from listings kept in memory.
 * ListsRegularFile looks the folder up in folders_ and calls ReadFolder on a miss, which opens it
 * through OpenBeneath.
 */
#include "library/ipod/VolumeFolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

bool VolumeFolderListings::ListsRegularFile(int volume, QByteArrayView folderBytes,
                                            QByteArrayView nameBytes) {
    const std::string_view folder(folderBytes.data(), size_t(folderBytes.size()));
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        // At the limit, folders already kept are still answered from memory; a new one gets false,
        // which sends the caller to the name itself.
        if (folders_.size() >= kMaxFolders)
            return false;
        std::optional<Names> files = ReadFolder(volume, folder);
        // A folder that cannot be read is not kept: its tracks are looked at one by one.
        if (!files)
            return false;
        found = folders_.emplace(std::string(folder), std::move(*files)).first;
    }
    return found->second.contains(std::string_view(nameBytes.data(), size_t(nameBytes.size())));
}

int VolumeFolderListings::OpenBeneath(int volume, const char* path, int flags) {
    // Zeroed because openat2 rejects a mode set without a creating flag. The size passed along
    // tells the kernel which form of the structure this is.
    open_how how{};
    how.flags = uint64_t(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, volume, path, &how, sizeof how));
}

std::optional<VolumeFolderListings::Names> VolumeFolderListings::ReadFolder(int volume,
                                                                            std::string_view folder) {
    // An empty path would fail to open; "." names the volume's own folder.
    const std::string path = folder.empty() ? std::string(".") : std::string(folder);
    const int opened = OpenBeneath(volume, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return std::nullopt;
    // On success the listing owns the descriptor and closedir closes it; only on failure must it
    // be closed by hand.
    DIR* listing = ::fdopendir(opened);
    if (!listing) {
        ::close(opened);
        return std::nullopt;
    }
    Names files;
    while (const dirent* entry = ::readdir(listing)) {
        // A link, or an entry whose type the file system does not tell, is not taken here.
        if (entry->d_type == DT_REG)
            files.emplace(entry->d_name);
    }
    ::closedir(listing);
    return files;
}
