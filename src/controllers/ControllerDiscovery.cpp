/*
 * Prepares the registry for controllers and runs one bundle loader over up to three folders,
 * handing it each folder's priority. Standard gathers the candidate folders; LoadAllDJControllers
 * checks that each exists before loading from it. The jog timers come first, so they exist even
 * when the search ends early for want of the resources or SubclassCode folder.
 */
#include "controllers/ControllerDiscovery.h"

#include "controllers/DJControllerBundleLoader.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/DJControllerRegistry.h"
#include "core/BuildInfo.h"
#include "core/ModLogging.h"
#include "prefs/ModPrefs.h"

#include <system_error>

namespace ModDJControllers {

namespace {

bool IsFolder(const std::filesystem::path& path) {
    // This overload reports a failure through the error code instead of throwing, so a path that
    // cannot be examined counts as no folder.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::optional<std::filesystem::path> PathOf(const QString& folder) {
    // An empty path joined with a folder name would point into the current directory.
    if (folder.isEmpty())
        return std::nullopt;
    return std::filesystem::path(folder.toStdString());
}

} // namespace

void MakeJogTimers(DJControllerRegistry& registry) {
    // The deck number is the index, so slot 0 is left as it was.
    for (int deck = 1; deck <= 4; ++deck) {
        registry.DJControllerJogWheelTrackSearchTimers[size_t(deck)] =
            std::make_unique<DJControllerJogWheelTrackSearchTimer>(deck);
        registry.DJControllerJogWheelPitchBendTimers[size_t(deck)] =
            std::make_unique<DJControllerJogWheelPitchBendTimer>(deck);
    }
}

ControllerFolders ControllerFolders::Standard() {
    ControllerFolders folders;
    folders.resources = PathOf(BuildInfo::ResourcesFolder());
    const FolderItem support = ModPrefs::GetQuendalApplicationSupportFolder();
    if (!support.IsNil())
        folders.applicationSupport = PathOf(support.AbsolutePath());
    folders.besideApplication = PathOf(BuildInfo::PluginFolder());
    return folders;
}

void LoadAllDJControllers(DJControllerRegistry& registry, const ControllerFolders& folders) {
    MakeJogTimers(registry);
    if (!folders.resources || !IsFolder(*folders.resources))
        return;
    const std::filesystem::path controllers = *folders.resources / "Controllers";
    if (!IsFolder(controllers / "SubclassCode")) {
        ModLogging::LogInfoEvent(QStringLiteral("--cccc-- No folder ") +
                                 QString::fromStdString((controllers / "SubclassCode").string()) +
                                 QStringLiteral(": no controller plug-in is loaded"));
        return;
    }
    // Set before the loader, which works on the same registry, starts on the bundles.
    registry.SubclassCodeFolderItem = controllers / "SubclassCode";

    DJControllerBundleLoader loader(registry);
    loader.LoadAllDJControllersInFolderItem(controllers, DJControllerBundleLoader::kResources);
    if (folders.applicationSupport && IsFolder(*folders.applicationSupport)) {
        const std::filesystem::path plugIns = *folders.applicationSupport / "Plug-Ins";
        std::error_code error;
        // The error is not looked at: the second IsFolder decides, so a folder that could not be
        // made is skipped.
        if (!IsFolder(plugIns))
            std::filesystem::create_directory(plugIns, error);
        if (IsFolder(plugIns))
            loader.LoadAllDJControllersInFolderItem(plugIns, DJControllerBundleLoader::kApplicationSupport);
    }
    // Unlike the user's folder, this one is not made when missing.
    if (folders.besideApplication && IsFolder(*folders.besideApplication / "Plug-Ins"))
        loader.LoadAllDJControllersInFolderItem(*folders.besideApplication / "Plug-Ins",
                                                DJControllerBundleLoader::kBesideApplication);
}

} // namespace ModDJControllers
