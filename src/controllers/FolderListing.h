#pragma once
// A folder's items in a stable order (by name, byte for byte), so that a walk over bundles and
// timers finds them in the same order at every start.
#include <filesystem>
#include <vector>

namespace ModDJControllers {

struct FolderEntry {
    std::filesystem::path path;
    bool isFolder = false; // after following symbolic links
};

// Empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

} // namespace ModDJControllers
