/*
 * Loads shared libraries from one bundle folder and answers questions about addresses inside them.
 * Both public load calls only work out a file path; Load then resolves links, checks that the file
 * is inside the bundle, opens it and records it by real path. The loader's link map serves as a
 * library's identity: symbol lookups and VariableAt compare the link map owning an address with
 * the recorded ones. VariableAt thus finds nothing until a library has been loaded here.
 */
#include "extlib/BundleLibraries.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform::extlib {

namespace {

constexpr std::string_view kFrameworkEnding = ".framework";

// The link map of the loaded object whose mapping contains the address, or null when dladdr1 finds
// none. Link maps are compared by pointer only.
const void* LinkMapOfAddress(const void* address) {
    Dl_info info{};
    void* linkMap = nullptr;
    if (!dladdr1(address, &info, &linkMap, RTLD_DL_LINKMAP))
        return nullptr;
    return linkMap;
}

// Compares whole path components, so "/a/bc" is not inside "/a/b". At least one component must
// remain after the folder, so the folder is not inside itself. Both paths must already be free of
// links and "..", as nothing is resolved here.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

// Whether every byte of [begin, end) lies in a writable mapping of the process: a view over
// read-only data would crash the program at the first write.
bool Writable(uintptr_t begin, uintptr_t end) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Everything below this address is known to be writable. The kernel lists mappings in
    // ascending order, so one pass is enough: for 0x1800 to 0x2800 over writable mappings
    // 0x1000-0x2000 and 0x2000-0x3000 it moves to 0x2000, then 0x3000. A gap stops it short of the
    // end, which gives false.
    uintptr_t covered = begin;
    while (covered < end && std::getline(maps, line)) {
        std::istringstream fields(line);
        uintptr_t low = 0, high = 0;
        char dash = 0;
        std::string permissions;
        if (!(fields >> std::hex >> low >> dash >> high >> permissions))
            continue;
        if (low <= covered && covered < high) {
            if (permissions.size() < 2 || permissions[1] != 'w')
                return false;
            covered = high;
        }
    }
    return covered >= end;
}

} // namespace

void* Library::Symbol(const std::string& name) const {
    if (name.empty())
        return nullptr;
    // dlsym on a handle also searches the library's dependencies, so the address found is kept
    // only if this library owns it.
    void* address = dlsym(handle_, name.c_str());
    return address && Holds(address) ? address : nullptr;
}

bool Library::Holds(const void* address) const {
    return LinkMapOfAddress(address) == linkMap_;
}

BundleLibraries::BundleLibraries(std::filesystem::path bundleFolder)
    : bundleFolder_(std::move(bundleFolder)) {}

// The libraries stay loaded (see the header); only the records of them go.
BundleLibraries::~BundleLibraries() = default;

BundleLibraries::LoadResult BundleLibraries::LoadByName(std::string_view name) {
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return {nullptr, "the library name \"" + std::string(name) + "\" holds \"/\" or \"..\""};
    if (name.empty() || bundleFolder_.empty())
        return {};
    const std::filesystem::path frameworks = bundleFolder_ / "Contents" / "Frameworks";
    const std::string text(name);
    const std::filesystem::path candidates[] = {
        frameworks / (text + ".so"),
        frameworks / ("lib" + text + ".so"),
        frameworks / (text + std::string(kFrameworkEnding)) / text,
    };
    std::error_code error;
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate, error))
            return Load(candidate);
    return {};
}

BundleLibraries::LoadResult BundleLibraries::LoadByPath(std::string_view path) {
    if (path.empty() || bundleFolder_.empty())
        return {};
    std::filesystem::path file(path);
    if (file.is_relative())
        file = bundleFolder_ / file;
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        // A framework folder: the library inside it is named as the folder without its ending.
        std::string stem = std::filesystem::canonical(file, error).filename().string();
        // "X.framework" becomes "X". A folder without the ending keeps its whole name, and one
        // named just ".framework" is not cut to nothing.
        if (stem.size() > kFrameworkEnding.size() && stem.ends_with(kFrameworkEnding))
            stem.resize(stem.size() - kFrameworkEnding.size());
        file /= stem;
    }
    if (!std::filesystem::exists(file, error))
        return {};
    return Load(file);
}

BundleLibraries::LoadResult BundleLibraries::Load(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error)
        return {};
    // The bundle folder is resolved as well; if it were itself reached through a link, the
    // resolved file would never compare as inside it.
    const std::filesystem::path bundle = std::filesystem::canonical(bundleFolder_, error);
    if (error || !Inside(real, bundle))
        return {nullptr, "the library \"" + real.string() + "\" lies outside the controller's bundle"};
    if (!std::filesystem::is_regular_file(real, error))
        return {};
    // Keyed by real path, so different spellings of or links to one file share a single record.
    if (const auto found = loaded_.find(real); found != loaded_.end())
        return {found->second.get(), {}};
    void* handle = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {};
    void* linkMap = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &linkMap) != 0 || !linkMap)
        return {};
    // The record is made only once the link map is known, since ownership checks depend on it.
    auto& library = loaded_[real];
    library = std::make_unique<Library>(handle, linkMap);
    return {library.get(), {}};
}

std::optional<std::span<uint8_t>> BundleLibraries::VariableAt(int64_t address) const {
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(address));
    const void* owner = LinkMapOfAddress(pointer);
    if (!owner || address == 0)
        return std::nullopt;
    if (std::none_of(loaded_.begin(), loaded_.end(),
                     [owner](const auto& entry) { return entry.second->LinkMap() == owner; }))
        return std::nullopt;
    // Asks for the symbol table entry that covers the address, because the size and type of the
    // variable are found only there.
    Dl_info info{};
    void* entry = nullptr;
    if (!dladdr1(pointer, &info, &entry, RTLD_DL_SYMENT) || !entry || !info.dli_saddr)
        return std::nullopt;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    // Functions are turned away here, as are symbols without a size, whose end could not be known.
    if (ELF64_ST_TYPE(symbol->st_info) != STT_OBJECT || symbol->st_size == 0)
        return std::nullopt;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(info.dli_saddr);
    const uintptr_t end = begin + symbol->st_size;
    const uintptr_t at = uintptr_t(address);
    if (at < begin || at >= end || !Writable(at, end))
        return std::nullopt;
    // The span starts at the address asked for, not at the variable: 4 bytes into a 16-byte
    // variable leaves 12.
    return std::span<uint8_t>(reinterpret_cast<uint8_t*>(at), end - at);
}

} // namespace platform::extlib
