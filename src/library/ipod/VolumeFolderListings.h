#pragma once
// The regular files of a volume's folders, each folder read once: an import looks up
// thousands of tracks in a few dozen folders, and a system call per track costs more than
// the rest of its reading. A folder is opened only beneath the volume (never through a link
// that leads off it), so a regular file it lists lies on the volume.
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class VolumeFolderListings {
public:
    // Opens `path` relative to the volume's open folder `volume` with `flags`, every step
    // (symbolic links included) kept beneath the volume; -1 with errno set otherwise (ENOSYS
    // or EPERM where the kernel has no such lookup).
    static int OpenBeneath(int volume, const char* path, int flags);

    // Whether `folder` (relative to the volume's open folder `volume`, names joined by "/",
    // empty for the volume itself) lists `name` as a regular file. False says nothing of the
    // name: it may be a symbolic link, missing, or in a folder whose listing gives no types
    // or cannot be read; the caller then looks at the name itself.
    bool ListsRegularFile(int volume, QByteArrayView folder, QByteArrayView name);

private:
    // Looked up by a view of the name: no copy per track.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;

    // The folder's regular files; nothing when the folder cannot be opened beneath the volume.
    static std::optional<Names> ReadFolder(int volume, std::string_view folder);

    // Listings of the folders opened so far, at most kMaxFolders of them.
    static constexpr size_t kMaxFolders = 4096;
    std::unordered_map<std::string, Names, NameHash, std::equal_to<>> folders_;
};
