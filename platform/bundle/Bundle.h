#pragma once
// A bundle folder as controller plug-ins ship: "Contents/Info.plist" (XML or binary) holds
// its information dictionary, "Contents/Resources" its files, "Contents/PlugIns" bundles
// nested in it and "Contents/Frameworks" libraries it carries. Names compare byte for byte.
#include "bundle/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::bundle {

class Bundle {
public:
    // Nothing when `folder` is not a folder. A bundle whose Info.plist is missing, is no
    // property list, is not a dictionary or is larger than kMaxPlistBytes has no
    // information dictionary.
    static std::optional<Bundle> Open(const std::filesystem::path& folder);
    // A bundle over an information dictionary already read, for readers that need no files.
    explicit Bundle(std::filesystem::path folder, std::shared_ptr<const PlistValue> info = nullptr);

    const std::filesystem::path& Folder() const { return folder_; }
    // Null when the bundle has none.
    const PlistValue* InfoDictionary() const { return info_.get(); }
    // The value of one key of the information dictionary; null when absent or without one.
    const PlistValue* ValueForInfoDictionaryKey(std::string_view key) const;

    // Each folder only when it exists as a folder.
    std::optional<std::filesystem::path> ResourceDirectory() const;
    std::optional<std::filesystem::path> BuiltInPlugInsDirectory() const;
    std::optional<std::filesystem::path> FrameworksDirectory() const;

private:
    std::optional<std::filesystem::path> ContentsFolder(std::string_view name) const;

    std::filesystem::path folder_;
    std::shared_ptr<const PlistValue> info_; // shared: copies of a bundle read the same values
};

} // namespace platform::bundle
