// The entry of libquendal-sqlengine.so: loading the module's bundle registers the engine.
#include "objrt/ModuleEntry.h"
#include "sqlengine/Engine.h"

extern "C" __attribute__((visibility("default"))) int32_t ObjrtModuleEntry() {
    try {
        return platform::sqlengine::RegisterClasses() ? 0 : 1;
    } catch (...) {
        return 2;
    }
}
