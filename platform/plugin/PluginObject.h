#pragma once
// An object of a plug-in class, owned by the program: created by PluginHost::create, it
// runs the class's destructor and frees its data area when it goes (or on reset()).
// Main thread only.
#include "plugin/PluginABI.h"
#include "plugin/PluginClass.h"
#include "plugin/PluginStatus.h"
#include "plugin/PluginValue.h"

#include <memory>
#include <span>
#include <string_view>

namespace platform::plugin {

class PluginLibrary;

class PluginObject {
public:
    PluginObject() = default;
    PluginObject(PluginObject&& other) noexcept = default;
    PluginObject& operator=(PluginObject&& other) noexcept;
    ~PluginObject();

    // Makes an object of `pluginClass`, a class of `library`: zero-filled data area, then
    // the class's constructor.
    static PluginObject Create(std::shared_ptr<const PluginLibrary> library, const PluginClass& pluginClass);

    explicit operator bool() const { return object_ != nullptr; }
    // Null for an empty handle.
    const PluginClass* pluginClass() const;

    // Bound by the property's name ("FileLocation") and the method's declaration text
    // ("RunThread() as Integer"), exactly as the class registered them. A name the class
    // did not register gives kStatusNotRegistered, a value or argument of another type
    // kStatusBadArguments, setting a read-only property kStatusReadOnly.
    Result<Value> get(std::string_view property) const;
    Status set(std::string_view property, const Value& value);
    Result<Value> call(std::string_view declaration, std::span<const Value> arguments = {});

    // Destroys the object now; the handle becomes empty.
    void reset();

private:
    struct Destroy {
        void operator()(QuendalPluginObject* object) const;
    };
    Status missing(std::string_view what) const;

    std::unique_ptr<QuendalPluginObject, Destroy> object_;
};

// QUENDAL_OBJECT_DATA of the resolver.
void* ObjectData(QuendalPluginObject* object);

} // namespace platform::plugin
