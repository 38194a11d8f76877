/*
 * Loads one plug-in library, runs its entry and collects what it registers. The registering
 * functions are plain C calls without a library argument, so Open publishes the new library in
 * `registering` while the entry runs, and Register adds to whatever library it finds there.
 * Failures are noted in that library and judged by Open after the entry returns. The library owns
 * the dlopen handle, and its destructor closes it.
 */
#include "plugin/PluginLibrary.h"

#include "plugin/PluginResolver.h"

#include <dlfcn.h>
#include <new>

namespace platform::plugin {
namespace {

// The library whose entry runs on this thread; registrations go to it.
thread_local PluginLibrary* registering = nullptr;

std::string LastDlError() {
    // dlerror gives null when no error is pending, which a std::string cannot be built from.
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

Result<std::shared_ptr<PluginLibrary>> PluginLibrary::Open(const std::string& path) {
    // RTLD_NOW makes an unresolved symbol fail here instead of during a later call. RTLD_LOCAL
    // keeps the library's symbols, including the entry name that every plug-in shares, from
    // resolving references in libraries loaded afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return Status{kStatusCannotLoad, "cannot load plug-in \"" + path + "\": " + LastDlError()};
    // The handle is owned from here on, so each refusal below closes it by dropping `library`.
    std::shared_ptr<PluginLibrary> library(new PluginLibrary(path, handle));
    auto entry = reinterpret_cast<QuendalPluginEntry>(dlsym(handle, QUENDAL_PLUGIN_ENTRY_SYMBOL));
    if (entry == nullptr)
        return Status{kStatusNoEntry, "plug-in \"" + path + "\" exports no " QUENDAL_PLUGIN_ENTRY_SYMBOL};

    // The earlier value is saved and put back, not just cleared, so that an entry which leads to
    // another Open on this thread continues registering into its own library.
    PluginLibrary* outer = registering;
    registering = library.get();
    int32_t result = entry(&ResolveHostFunction);
    registering = outer;

    // Looked at before the entry's result: a plug-in that ignores a failed registration and
    // returns 0 is still refused, and if both failed, the message tells the underlying cause.
    if (!library->firstFailure_.ok())
        return Status{library->firstFailure_.code,
                      "plug-in \"" + path + "\": " + library->firstFailure_.message};
    if (result != 0)
        return Status{kStatusEntryFailed,
                      "plug-in \"" + path + "\": its entry failed with " + std::to_string(result)};
    return library;
}

PluginLibrary::~PluginLibrary() {
    // Registered tables go before the code they point into.
    classes_.clear();
    functions_.clear();
    dlclose(handle_);
}

const PluginClass* PluginLibrary::findClass(std::string_view name) const {
    for (const auto& pluginClass : classes_) {
        if (pluginClass->name() == name)
            return pluginClass.get();
    }
    return nullptr;
}

const PluginFunction* PluginLibrary::findFunction(std::string_view declaration) const {
    for (const auto& function : functions_) {
        if (function.text == declaration)
            return &function;
    }
    return nullptr;
}

// Keeps only the first failure, as later ones may merely follow from it, yet returns each status
// code to the plug-in. The code is copied out before the status is moved from.
int32_t PluginLibrary::noteFailure(Status status) {
    int32_t code = status.code;
    if (code != kStatusOK && firstFailure_.ok())
        firstFailure_ = std::move(status);
    return code;
}

Status PluginLibrary::addClass(const QuendalClassDefinition& definition) {
    auto pluginClass = PluginClass::FromDefinition(definition);
    if (!pluginClass.ok())
        return pluginClass.status();
    // Covers repeats within this library only; clashes between libraries are found by
    // PluginHost::load.
    if (findClass(pluginClass.value()->name()) != nullptr)
        return {kStatusDuplicate, "class \"" + pluginClass.value()->name() + "\" registered twice"};
    classes_.push_back(std::move(pluginClass.value()));
    return {};
}

Status PluginLibrary::addFunction(const QuendalFunctionDefinition& definition) {
    auto function = MakeCallable(definition.declaration, definition.function, "global function");
    if (!function.ok())
        return function.status();
    if (findFunction(function.value().text) != nullptr)
        return {kStatusDuplicate, "global function \"" + function.value().text + "\" registered twice"};
    functions_.push_back(std::move(function.value()));
    return {};
}

// Shared path of both kinds of registration: `add` selects the member function that checks and
// stores the definition, `what` names the kind in messages.
template <typename Definition>
int32_t PluginLibrary::Register(const Definition* definition, Status (PluginLibrary::*add)(const Definition&),
                                const char* what) {
    // Null outside an entry, and also on a thread the entry started, because the variable is
    // thread_local. There is then no library to note the failure in, so only the code is returned.
    if (registering == nullptr)
        return kStatusNotRegistering;
    if (definition == nullptr)
        return registering->noteFailure(
            {kStatusBadDefinition, std::string("a ") + what + " without definition"});
    // The caller is plug-in code behind a C interface, so running out of memory has to become a
    // status instead of an exception.
    try {
        return registering->noteFailure((registering->*add)(*definition));
    } catch (const std::bad_alloc&) {
        return registering->noteFailure(
            {kStatusNoMemory, std::string("out of memory registering a ") + what});
    }
}

int32_t PluginLibrary::RegisterClass(const QuendalClassDefinition* definition) {
    return Register(definition, &PluginLibrary::addClass, "class");
}

int32_t PluginLibrary::RegisterFunction(const QuendalFunctionDefinition* definition) {
    return Register(definition, &PluginLibrary::addFunction, "global function");
}

} // namespace platform::plugin
