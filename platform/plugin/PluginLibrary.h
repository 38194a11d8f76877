#pragma once
// One plug-in library the host loaded: its dlopen handle and what its entry registered.
// Objects of its classes share ownership of it, so its code stays mapped while any lives.
#include "plugin/PluginCall.h"
#include "plugin/PluginClass.h"
#include "plugin/PluginStatus.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

class PluginLibrary {
public:
    // Loads the library and runs its entry; refuses it when the entry or any registration
    // fails, with the first failure's status and message.
    static Result<std::shared_ptr<PluginLibrary>> Open(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    // In registration order.
    const std::vector<std::unique_ptr<PluginClass>>& classes() const { return classes_; }
    const std::vector<PluginFunction>& functions() const { return functions_; }

    const PluginClass* findClass(std::string_view name) const;
    const PluginFunction* findFunction(std::string_view declaration) const;

    // The resolver's registering functions: they add to the library whose entry is running
    // on the calling thread, and refuse with kStatusNotRegistering outside an entry.
    static int32_t RegisterClass(const QuendalClassDefinition* definition);
    static int32_t RegisterFunction(const QuendalFunctionDefinition* definition);

private:
    PluginLibrary(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}
    Status addClass(const QuendalClassDefinition& definition);
    Status addFunction(const QuendalFunctionDefinition& definition);
    int32_t noteFailure(Status status);
    template <typename Definition>
    static int32_t Register(const Definition* definition, Status (PluginLibrary::*add)(const Definition&),
                            const char* what);

    std::string path_;
    void* handle_;
    std::vector<std::unique_ptr<PluginClass>> classes_;
    std::vector<PluginFunction> functions_;
    Status firstFailure_;
};

} // namespace platform::plugin
