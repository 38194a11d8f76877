/*
 * Turns a plug-in's C definition of a class into the host's own checked copy. FromDefinition
 * settles the version, name and table pointers, then feeds the members one by one to addProperty
 * and addMethod, which use the find methods to refuse duplicates. The first refusal ends the work
 * and the half-built class is dropped with its unique_ptr. Once FromDefinition has returned, the
 * member tables no longer change, so pointers from the find methods stay valid as long as the
 * class.
 */
#include "plugin/PluginClass.h"

#include "plugin/PluginValue.h"

#include <cctype>

namespace platform::plugin {
namespace {

// Accepts letters, digits and underscores with no leading digit: "Bass2" passes, "2Bass" does not,
// and an empty text fails on its terminator. Points and parentheses are thus kept out of names,
// which lets binding texts be split at them. The uint8_t casts matter because isalpha and isalnum
// are undefined for negative char values.
bool IsName(const char* text) {
    if (text == nullptr || !(std::isalpha(uint8_t(*text)) || *text == '_'))
        return false;
    for (; *text != '\0'; ++text) {
        if (!(std::isalnum(uint8_t(*text)) || *text == '_'))
            return false;
    }
    return true;
}

Status Refused(const std::string& className, const std::string& why) {
    return {kStatusBadDefinition, "class \"" + className + "\": " + why};
}

} // namespace

Result<std::unique_ptr<PluginClass>> PluginClass::FromDefinition(const QuendalClassDefinition& definition) {
    // Comes before the other fields are read, since their layout and meaning belong to the
    // version.
    if (definition.version != QUENDAL_PLUGIN_ABI_VERSION)
        return Status{kStatusBadDefinition, "a class built for plug-in interface version " +
                                                std::to_string(definition.version) + ", the host has " +
                                                std::to_string(QUENDAL_PLUGIN_ABI_VERSION)};
    // Must precede the calls to Refused below, which build a std::string from the name and cannot
    // take null.
    if (!IsName(definition.name))
        return Status{kStatusBadDefinition, "a class without a valid name"};
    if ((definition.propertyCount != 0 && definition.properties == nullptr) ||
        (definition.methodCount != 0 && definition.methods == nullptr))
        return Refused(definition.name, "member tables missing");

    std::unique_ptr<PluginClass> pluginClass(new PluginClass);
    pluginClass->name_ = definition.name;
    // Has to be set before the properties are added: addProperty measures fields against
    // dataSize_.
    pluginClass->dataSize_ = definition.dataSize;
    pluginClass->constructor_ = definition.constructor;
    pluginClass->destructor_ = definition.destructor;
    for (uint32_t i = 0; i < definition.propertyCount; ++i) {
        Status added = pluginClass->addProperty(definition.properties[i]);
        if (!added.ok())
            return added;
    }
    for (uint32_t i = 0; i < definition.methodCount; ++i) {
        Status added = pluginClass->addMethod(definition.methods[i]);
        if (!added.ok())
            return added;
    }
    return pluginClass;
}

Status PluginClass::addProperty(const QuendalPropertyDefinition& definition) {
    if (!IsName(definition.name))
        return Refused(name_, "a property without a valid name");
    std::string name = definition.name;
    if (!IsValueType(definition.type))
        return Refused(name_, "property \"" + name + "\" has an unknown type");
    if (findProperty(name) != nullptr)
        return {kStatusDuplicate, "class \"" + name_ + "\": property \"" + name + "\" registered twice"};
    bool flaggedReadOnly = (definition.flags & kQuendalPropertyReadOnly) != 0;
    PluginProperty property{name,
                            definition.type,
                            flaggedReadOnly,
                            definition.getter,
                            definition.setter,
                            definition.parameter,
                            definition.fieldOffset};
    // A property with a getter is read-only if flagged or if it has no setter. One without a
    // getter is a field, and only the flag decides.
    if (!property.isField()) {
        property.readOnly = flaggedReadOnly || definition.setter == nullptr;
    } else {
        size_t size = FieldSize(definition.type);
        if (definition.setter != nullptr)
            return Refused(name_, "property \"" + name + "\" has a setter but no getter");
        if (size == 0)
            return Refused(name_, "property \"" + name + "\" cannot be a field of its type");
        // The sum is made in 64 bits so that a large offset cannot wrap round and pass. With a
        // data area of 16 bytes, a field of 8 bytes fits at offset 8 (16 is not above 16) and is
        // refused at 9.
        if (uint64_t(definition.fieldOffset) + size > dataSize_)
            return Refused(name_, "field \"" + name + "\" lies outside the data area");
    }
    properties_.push_back(std::move(property));
    return {};
}

Status PluginClass::addMethod(const QuendalMethodDefinition& definition) {
    auto method = MakeCallable(definition.declaration, definition.method, "method");
    if (!method.ok())
        return Refused(name_, method.status().message);
    // Whole texts are compared, so declarations that differ only in a parameter's name or type
    // count as separate methods.
    if (findMethod(method.value().text) != nullptr)
        return {kStatusDuplicate,
                "class \"" + name_ + "\": method \"" + method.value().text + "\" registered twice"};
    methods_.push_back(std::move(method.value()));
    return {};
}

const PluginProperty* PluginClass::findProperty(std::string_view name) const {
    for (const auto& property : properties_) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

const PluginMethod* PluginClass::findMethod(std::string_view declaration) const {
    for (const auto& method : methods_) {
        if (method.text == declaration)
            return &method;
    }
    return nullptr;
}

} // namespace platform::plugin
