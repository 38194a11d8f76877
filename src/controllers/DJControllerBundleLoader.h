#pragma once
// Finds controller bundles below a folder and turns each into a registered controller: the
// class its Info.plist names, its values and options, its identity, the bundles nested in its
// PlugIns folder, its thumbnail, its generic code, its compiled interface scripts and its
// script timers. Of bundles with one identity, the one from the highest location priority is
// registered; of those from one priority, the first found.
//
// One loader serves one start-up: it remembers every folder it entered (by device and inode)
// and never enters one twice, so a symbolic link back to a parent folder, or a PlugIns folder
// that leads back into its bundle, ends instead of looping.
#include <sys/types.h>

#include <filesystem>
#include <set>
#include <utility>

struct DJControllerRegistry;

class DJControllerBundleLoader {
public:
    // Where a bundle was found; higher wins for a duplicate identity.
    enum LocationPriority : int {
        kResources = 1,          // the program's Controllers folder
        kBesideApplication = 2,  // where a distribution adds bundles
        kApplicationSupport = 3, // the user's own Plug-Ins folder
        kNested = 4,             // the PlugIns folder of another bundle
    };
    // Folders below a searched one, bundles and their nested folders included, deeper than
    // this are not entered.
    static constexpr int kMaxDepth = 32;

    explicit DJControllerBundleLoader(DJControllerRegistry& registry) : registry_(registry) {}

    // Every item whose name ends in ".plugin" below `folder`, at any depth, skipping ".svn"
    // folders; items in name order, depth first.
    void LoadAllDJControllersInFolderItem(const std::filesystem::path& folder, int priority);
    // One bundle. A refused bundle leaves nothing behind but its log lines (and the nested
    // bundles it loaded).
    void LoadDJController(const std::filesystem::path& bundleFolder, int priority);

private:
    // False when the folder was entered before or cannot be looked at; else remembers it.
    bool FirstVisit(const std::filesystem::path& folder);

    DJControllerRegistry& registry_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    int depth_ = 0;
};
