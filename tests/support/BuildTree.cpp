/*
 * Resolves the running executable's own link once per process and drops its last two components to
 * get the build folder.
 */
#include "support/BuildTree.h"

#include <filesystem>

namespace testsupport {

std::string BuildPath(const std::string& relative) {
    static const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    // Joining an empty path would add a trailing separator.
    return relative.empty() ? build.string() : (build / relative).string();
}

} // namespace testsupport
