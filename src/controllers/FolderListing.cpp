/*
 * Lists one folder, not its subfolders, and sorts the result because directory iteration gives no
 * fixed order.
 */
#include "controllers/FolderListing.h"

#include <algorithm>
#include <system_error>

namespace ModDJControllers {

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator item(folder, error), end; !error && item != end;
         item.increment(error)) {
        // Kept apart from `error`, so an item whose type cannot be read is listed as no folder and
        // the walk goes on.
        std::error_code typeError;
        entries.push_back({item->path(), item->is_directory(typeError)});
    }
    // Digits compare as characters: "Timer10" comes before "Timer2".
    std::ranges::sort(entries, {}, [](const FolderEntry& entry) { return entry.path.filename().string(); });
    return entries;
}

} // namespace ModDJControllers
