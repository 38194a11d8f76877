#pragma once
// Bundles carrying the test library (library/ExtlibTestLibrary.cpp): copies of the built file
// laid out as a controller bundle carries its libraries, and what a loaded copy exports.
#include <filesystem>
#include <string>

namespace extlibtest {

// Copies the test library to `bundle` / `relative` (making the folders) and returns the copy.
std::filesystem::path AddTestLibrary(const std::filesystem::path& bundle,
                                     const std::string& relative = "Contents/Frameworks/ExtlibTest.so");
// The built test library itself, outside every test bundle.
std::filesystem::path BuiltTestLibrary();
// The address of `name` in the copy at `file`, which must be loaded already; null otherwise.
void* LoadedSymbol(const std::filesystem::path& file, const char* name);

} // namespace extlibtest
