#pragma once
// The entry a loadable module of the runtime exports. Loading the module's bundle runs it
// once; it registers the module's classes and answers 0, or a non-zero status when it could
// not (no C++ exception may leave it).
#include <cstdint>

#define OBJRT_MODULE_ENTRY_NAME "ObjrtModuleEntry"

extern "C" {
using ObjrtModuleEntryFunction = int32_t (*)();
}
