#pragma once
// The plug-in library's side of the plug-in interface: the host's functions, fetched once
// through the resolver the entry is given. Header-only, so that a plug-in reaches the host
// through the resolver alone.
#include "plugin/PluginABI.h"

#include <string_view>

namespace platform::plugin {

struct HostFunctions {
    QuendalRegisterClassFunction registerClass = nullptr;
    QuendalRegisterFunctionFunction registerFunction = nullptr;
    QuendalObjectDataFunction objectData = nullptr;
    QuendalStringCreateFunction stringCreate = nullptr;
    QuendalStringLockFunction stringLock = nullptr;
    QuendalStringUnlockFunction stringUnlock = nullptr;
    QuendalStringBytesFunction stringBytes = nullptr;

    // Fetches every function; false when the host lacks one.
    bool resolve(QuendalResolver resolver) {
        return fetch(resolver, QUENDAL_REGISTER_CLASS, registerClass) &&
               fetch(resolver, QUENDAL_REGISTER_FUNCTION, registerFunction) &&
               fetch(resolver, QUENDAL_OBJECT_DATA, objectData) &&
               fetch(resolver, QUENDAL_STRING_CREATE, stringCreate) &&
               fetch(resolver, QUENDAL_STRING_LOCK, stringLock) &&
               fetch(resolver, QUENDAL_STRING_UNLOCK, stringUnlock) &&
               fetch(resolver, QUENDAL_STRING_BYTES, stringBytes);
    }

    // The bytes of a string; empty for nil.
    std::string_view text(const QuendalString* string) const {
        size_t length = 0;
        const char* bytes = stringBytes(string, &length);
        return {bytes, length};
    }

    // Keeps `value` in `slot` in place of what the slot held: locks the new string, then
    // unlocks the old one (in that order, so that storing the same string again is safe).
    void replace(QuendalString*& slot, QuendalString* value) const {
        stringLock(value);
        stringUnlock(slot);
        slot = value;
    }

private:
    template <typename Function>
    static bool fetch(QuendalResolver resolver, const char* name, Function& function) {
        function = reinterpret_cast<Function>(resolver(name));
        return function != nullptr;
    }
};

} // namespace platform::plugin
