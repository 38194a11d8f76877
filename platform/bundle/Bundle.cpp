/*
 * Opens a bundle folder and answers questions about its information dictionary and standard
 * subfolders. Open reads and parses the property list once, and lookups then go to that parsed
 * tree, whereas the subfolders are looked up on disk at each call.
 */
#include "bundle/Bundle.h"

#include "bundle/RegularFile.h"

#include <system_error>

namespace platform::bundle {

namespace {

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

Bundle::Bundle(std::filesystem::path folder, std::shared_ptr<const PlistValue> info)
    : folder_(std::move(folder)), info_(std::move(info)) {}

std::optional<Bundle> Bundle::Open(const std::filesystem::path& folder) {
    if (!IsFolder(folder))
        return std::nullopt;
    // Stays null unless the list parses to a dictionary; the bundle still opens, and key lookups
    // then return null.
    std::shared_ptr<const PlistValue> info;
    if (const auto bytes = ReadRegularFile(folder / "Contents" / "Info.plist", kMaxPlistBytes)) {
        std::shared_ptr<const PlistValue> root = ParsePlist(*bytes);
        if (root && root->kind == PlistKind::Dictionary)
            info = std::move(root);
    }
    return Bundle(folder, std::move(info));
}

const PlistValue* Bundle::ValueForInfoDictionaryKey(std::string_view key) const {
    return info_ ? info_->Find(key) : nullptr;
}

std::optional<std::filesystem::path> Bundle::ContentsFolder(std::string_view name) const {
    std::filesystem::path path = folder_ / "Contents" / name;
    if (!IsFolder(path))
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> Bundle::ResourceDirectory() const {
    return ContentsFolder("Resources");
}

std::optional<std::filesystem::path> Bundle::BuiltInPlugInsDirectory() const {
    return ContentsFolder("PlugIns");
}

std::optional<std::filesystem::path> Bundle::FrameworksDirectory() const {
    return ContentsFolder("Frameworks");
}

} // namespace platform::bundle
