#pragma once
// The libraries one controller bundle carries, loaded with dlopen when its scripts first name
// them and never closed: a library keeps what it was given between calls (callback addresses
// above all), so it must stay loaded for the rest of the run.
//
// Only code of the bundle itself may be loaded: by name from its "Contents/Frameworks" folder,
// or by path inside the bundle folder. Every link of a path is followed first, so a link in
// the bundle cannot lead to a library elsewhere in the system; and a name is only looked up
// in the library itself, never in the libraries it depends on (libc's functions are not the
// bundle's to call).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::extlib {

class Library {
public:
    Library(void* handle, const void* linkMap) : handle_(handle), linkMap_(linkMap) {}

    // The address of a function or variable the library itself defines and exports; null for
    // a name it lacks or takes from another library.
    void* Symbol(const std::string& name) const;
    // Whether `address` lies in code or data of this library.
    bool Holds(const void* address) const;
    const void* LinkMap() const { return linkMap_; }

private:
    void* handle_;
    const void* linkMap_; // the loader's record of the library: names it among all loaded
};

class BundleLibraries {
public:
    struct LoadResult {
        const Library* library = nullptr; // null: not loaded
        // Set when the request was refused as unsafe (rather than not found or not loading).
        std::string refusal;
    };

    explicit BundleLibraries(std::filesystem::path bundleFolder);
    ~BundleLibraries();
    BundleLibraries(const BundleLibraries&) = delete;
    BundleLibraries& operator=(const BundleLibraries&) = delete;

    // "<name>.so", "lib<name>.so" or "<name>.framework/<name>" in Contents/Frameworks, the
    // first that exists. A name holding "/" or ".." is refused.
    LoadResult LoadByName(std::string_view name);
    // A library file, or a framework folder "X.framework" holding the library "X". A relative
    // path is taken from the bundle folder. Refused unless the file, with every link
    // followed, lies inside the bundle folder.
    LoadResult LoadByPath(std::string_view path);

    // The bytes from `address` to the end of the exported, writable variable of a library
    // loaded here that holds it; nothing for any other address.
    std::optional<std::span<uint8_t>> VariableAt(int64_t address) const;

    const std::filesystem::path& BundleFolder() const { return bundleFolder_; }

private:
    LoadResult Load(const std::filesystem::path& file);

    std::filesystem::path bundleFolder_;
    std::map<std::filesystem::path, std::unique_ptr<Library>> loaded_; // by the file's real path
};

} // namespace platform::extlib
