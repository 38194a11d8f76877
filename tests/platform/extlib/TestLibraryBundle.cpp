/*
 * Copies the built test library into bundles and looks symbols up in a copy that is already
 * loaded.
 */
#include "TestLibraryBundle.h"

#include <dlfcn.h>

namespace extlibtest {

std::filesystem::path BuiltTestLibrary() {
    return EXTLIB_TEST_LIBRARY;
}

std::filesystem::path AddTestLibrary(const std::filesystem::path& bundle, const std::string& relative) {
    const std::filesystem::path copy = bundle / relative;
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(BuiltTestLibrary(), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// A file that does not exist makes canonical throw; null means the file is not loaded or has no
// such symbol.
void* LoadedSymbol(const std::filesystem::path& file, const char* name) {
    // RTLD_NOLOAD answers the copy already loaded under that path, or nothing.
    void* handle = dlopen(std::filesystem::canonical(file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    return handle ? dlsym(handle, name) : nullptr;
}

} // namespace extlibtest
