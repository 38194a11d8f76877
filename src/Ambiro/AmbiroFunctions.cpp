/*
 * Answers three integer queries that take no arguments and lists them in a table that pairs each
 * declaration with a callback. Each callback ignores its arguments and hands a plain function to
 * one helper, which stores the return value in the host's result.
 */
#include "Ambiro/AmbiroFunctions.h"

#include <system_error>

namespace Ambiro {

namespace {

constexpr int32_t kFileNotFound = -43;

void IntegerResult(int32_t (*function)(), QuendalValue* result) {
    result->as.integer = function();
}

} // namespace

std::filesystem::path HelpFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return {};
    // The first parent drops the program's file name, the second its folder: /opt/q/bin/app gives
    // /opt/q/share/quendal/help. Whether the folder exists is left to the caller.
    return program.parent_path().parent_path() / "share" / "quendal" / "help";
}

int32_t RegisterMyHelpBook() {
    std::error_code error;
    const std::filesystem::path folder = HelpFolder();
    // With `error` passed, a failed check does not throw but counts as a missing folder.
    return !folder.empty() && std::filesystem::is_directory(folder, error) ? 0 : kFileNotFound;
}

int32_t CurrentArchitecture() {
#if defined(__i386__) || defined(__x86_64__)
    return 1;
#else
    return sizeof(void*) >= 8 ? 1 : 0;
#endif
}

int32_t GetCFRunLoopDefaultMode() {
    return 0;
}

const QuendalFunctionDefinition kAmbiroFunctions[3] = {
    {"RegisterMyHelpBook() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) { IntegerResult(RegisterMyHelpBook, result); }},
    {"CurrentArchitecture() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) { IntegerResult(CurrentArchitecture, result); }},
    {"GetCFRunLoopDefaultMode() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) {
         IntegerResult(GetCFRunLoopDefaultMode, result);
     }},
};

} // namespace Ambiro
