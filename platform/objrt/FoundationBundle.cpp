#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "objrt/ModuleEntry.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <mutex>

namespace platform::objrt {

namespace {

// A program (the main bundle) or a loadable module: a shared object whose entry registers
// classes with the runtime. A module stays loaded for the rest of the run.
class BundleObject : public Object {
public:
    std::mutex mutex;
    std::string path;
    bool loaded = false;
    std::string failure; // why the last load failed
};

// One bundle per path, as the program keeps asking for the same one.
Id BundleFor(const std::string& path, bool loaded) {
    static std::mutex mutex;
    static std::map<std::string, Id> bundles;
    static const Class* bundleClass = LookUpClass("NSBundle");
    std::lock_guard lock(mutex);
    auto [found, added] = bundles.try_emplace(path, 0);
    if (added) {
        auto bundle = std::make_unique<BundleObject>();
        bundle->path = path;
        bundle->loaded = loaded;
        found->second = InsertImmortal(std::move(bundle), *bundleClass);
    }
    return found->second;
}

Arg MainBundle(const Message&) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return BundleFor(executable.string(), true);
}

Arg BundleWithPath(const Message& message) {
    const std::string path = StringValue(message.args.empty() ? 0 : message.args[0]);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    return BundleFor(std::filesystem::absolute(path).lexically_normal().string(), false);
}

Arg ExecutablePath(const Message& message) {
    return NewString(Receiver<BundleObject>(message).path);
}

bool LoadModule(BundleObject& bundle) {
    void* handle = dlopen(bundle.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        bundle.failure = error ? error : "it could not be opened";
        return false;
    }
    auto entry = reinterpret_cast<ObjrtModuleEntryFunction>(dlsym(handle, OBJRT_MODULE_ENTRY_NAME));
    if (!entry) {
        bundle.failure = "it has no entry " OBJRT_MODULE_ENTRY_NAME;
        dlclose(handle);
        return false;
    }
    // The module stays mapped from here on: its classes may be registered, even in part.
    const int32_t status = entry();
    if (status != 0) {
        bundle.failure = "its entry failed with status " + std::to_string(status);
        return false;
    }
    return true;
}

Arg Load(const Message& message) {
    BundleObject& bundle = Receiver<BundleObject>(message);
    std::lock_guard lock(bundle.mutex);
    if (!bundle.loaded && bundle.failure.empty())
        bundle.loaded = LoadModule(bundle);
    return bundle.loaded ? 1 : 0;
}

Arg LoadFailureReason(const Message& message) {
    BundleObject& bundle = Receiver<BundleObject>(message);
    std::lock_guard lock(bundle.mutex);
    return bundle.failure.empty() ? 0 : NewString(bundle.failure);
}

} // namespace

ClassDefinition BundleClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSBundle";
    definition.superclass = "NSObject";
    definition.instanceMethods = {
        {"executablePath", ExecutablePath}, {"load", Load}, {"loadFailureReason", LoadFailureReason}};
    definition.classMethods = {{"mainBundle", MainBundle}, {"bundleWithPath:", BundleWithPath}};
    return definition;
}

} // namespace platform::objrt
