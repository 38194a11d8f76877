#pragma once
// The program's side of the plug-in interface: loads plug-in libraries, keeps the classes and
// global functions they registered, creates objects and binds members by text. Main thread
// only.
//
// Binding texts, compared exactly with what the library registered:
//   "SongLoader.__init", "SongLoader.__exit"        creating and destroying an object
//   "SongLoader.FileLocation.Get", ".Set"           a property's getter and setter
//   "SongLoader.RunThread() as Integer"             a method, by class and declaration
//   "CurrentArchitecture() as Integer"              a global function, by declaration
#include "plugin/PluginClass.h"
#include "plugin/PluginLibrary.h"
#include "plugin/PluginObject.h"
#include "plugin/PluginStatus.h"
#include "plugin/PluginValue.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

class PluginHost {
public:
    PluginHost() = default;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // dlopen's the library and runs its entry. Refused (and unloaded again) when it cannot be
    // loaded, has no entry, its entry or a registration fails, or it registers a class name
    // or global function another loaded library registered already.
    Status load(const std::string& path);

    // kStatusOK when the text binds to a registered member (see above); otherwise
    // kStatusNotRegistered with a message naming what is missing.
    Status bind(std::string_view text) const;

    // Null when no loaded library registered the class.
    const PluginClass* findClass(std::string_view name) const;
    // Class names and global function declarations, in registration order.
    std::vector<std::string> classNames() const;
    std::vector<std::string> functionDeclarations() const;

    // A new object of the class, or kStatusNotRegistered.
    Result<PluginObject> create(std::string_view className) const;

    // Calls a global function by its declaration text.
    Result<Value> callFunction(std::string_view declaration, std::span<const Value> arguments = {}) const;

private:
    struct FoundClass {
        std::shared_ptr<const PluginLibrary> library;
        const PluginClass* pluginClass = nullptr;
    };
    FoundClass lookUpClass(std::string_view name) const;
    const PluginFunction* lookUpFunction(std::string_view declaration) const;
    Status bindClassMember(const PluginClass& pluginClass, std::string_view member,
                           std::string_view text) const;

    std::vector<std::shared_ptr<const PluginLibrary>> libraries_;
};

} // namespace platform::plugin
