/*
 * Answers a plug-in's request for a host function by searching one fixed table of names and
 * type-erased pointers. The table covers registration, access to an object's data area and the
 * string operations.
 */
#include "plugin/PluginResolver.h"

#include "plugin/PluginLibrary.h"
#include "plugin/PluginObject.h"
#include "plugin/PluginString.h"

#include <array>
#include <cstring>

namespace platform::plugin {
namespace {

// Casts the real signature away so that one table can hold them all; the caller must cast back to
// exactly that signature before calling.
template <typename Function>
QuendalHostFunction Erased(Function function) {
    return reinterpret_cast<QuendalHostFunction>(function);
}

struct HostFunctionEntry {
    const char* name;
    QuendalHostFunction function;
};

const std::array<HostFunctionEntry, 7> kHostFunctions{{
    {QUENDAL_REGISTER_CLASS, Erased(&PluginLibrary::RegisterClass)},
    {QUENDAL_REGISTER_FUNCTION, Erased(&PluginLibrary::RegisterFunction)},
    {QUENDAL_OBJECT_DATA, Erased(&ObjectData)},
    {QUENDAL_STRING_CREATE, Erased(&StringCreate)},
    {QUENDAL_STRING_LOCK, Erased(&StringLock)},
    {QUENDAL_STRING_UNLOCK, Erased(&StringUnlock)},
    {QUENDAL_STRING_BYTES, Erased(&StringBytes)},
}};

} // namespace

QuendalHostFunction ResolveHostFunction(const char* name) {
    if (name == nullptr)
        return nullptr;
    // Names match byte for byte, so case matters.
    for (const auto& entry : kHostFunctions) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    }
    return nullptr;
}

} // namespace platform::plugin
