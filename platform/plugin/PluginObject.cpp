/*
 * Carries property reads, property writes and method calls from the host to an object of a plug-in
 * class. Each access first looks the member up in the object's class; a field is then copied
 * straight from or to the data area, while other properties and methods run the plug-in's
 * callbacks. The object holds a share of its library, so the class description and the callbacks
 * stay usable until its destructor has run.
 */
#include "plugin/PluginObject.h"

#include "plugin/PluginLibrary.h"

#include <cstring>

// Members are destroyed last to first, so the share of the library is given up only after the data
// area is freed.
struct QuendalPluginObject {
    // Keeps the class's code loaded for as long as the object lives.
    std::shared_ptr<const platform::plugin::PluginLibrary> library;
    // Borrowed from the library, which owns its classes; valid because `library` is held beside
    // it.
    const platform::plugin::PluginClass* pluginClass;
    std::unique_ptr<std::byte[]> data;
};

namespace platform::plugin {
namespace {

// memcpy needs no alignment at the field's offset, and it copies only the field's own bytes, 4 for
// an Integer.
Value ReadField(const std::byte* data, const PluginProperty& property) {
    QuendalValue value = ZeroOf(property.type);
    std::memcpy(&value.as, data + property.fieldOffset, FieldSize(property.type));
    return FromPlugin(value);
}

// The size comes from the property's type, not the value's, so the two must match; set checks that
// before calling.
void WriteField(std::byte* data, const PluginProperty& property, const Value& value) {
    QuendalValue converted = ToPlugin(value);
    std::memcpy(data + property.fieldOffset, &converted.as, FieldSize(property.type));
}

} // namespace

// An object this handle already held is destroyed here, plug-in destructor included, and `other`
// is left empty.
PluginObject& PluginObject::operator=(PluginObject&& other) noexcept {
    object_ = std::move(other.object_);
    return *this;
}

PluginObject::~PluginObject() = default;

void PluginObject::Destroy::operator()(QuendalPluginObject* object) const {
    // Must come before the delete: the plug-in's destructor may still ask for the data area. A
    // class may have none.
    if (QuendalDestructor destructor = object->pluginClass->destructor())
        destructor(object);
    delete object;
}

PluginObject PluginObject::Create(std::shared_ptr<const PluginLibrary> library,
                                  const PluginClass& pluginClass) {
    // Never empty, so that a plug-in's data pointer is valid even for a class without data.
    size_t size = std::max<size_t>(pluginClass.dataSize(), 1);
    auto* object =
        new QuendalPluginObject{std::move(library), &pluginClass, std::make_unique<std::byte[]>(size)};
    // The data area is already in place, so the constructor can reach it through ObjectData.
    if (QuendalConstructor constructor = pluginClass.constructor())
        constructor(object);
    PluginObject handle;
    handle.object_.reset(object);
    return handle;
}

const PluginClass* PluginObject::pluginClass() const {
    return object_ ? object_->pluginClass : nullptr;
}

void PluginObject::reset() {
    object_.reset();
}

// Meant for a lookup that gave null: an empty handle and an unknown name both end here and get
// different codes.
Status PluginObject::missing(std::string_view what) const {
    if (!object_)
        return {kStatusNoObject, "no object for \"" + std::string(what) + "\""};
    return {kStatusNotRegistered,
            "class \"" + object_->pluginClass->name() + "\" registers no \"" + std::string(what) + "\""};
}

Result<Value> PluginObject::get(std::string_view name) const {
    const PluginProperty* property = object_ ? object_->pluginClass->findProperty(name) : nullptr;
    if (property == nullptr)
        return missing(name);
    if (property->isField())
        return ReadField(object_->data.get(), *property);
    // The slot goes in zeroed and tagged with the declared type, so a getter that writes nothing
    // leaves a zero of that type.
    QuendalValue value = ZeroOf(property->type);
    property->getter(object_.get(), property->parameter, &value);
    return TakeFromPlugin(value, property->type, "getter of \"" + property->name + "\"");
}

Status PluginObject::set(std::string_view name, const Value& value) {
    const PluginProperty* property = object_ ? object_->pluginClass->findProperty(name) : nullptr;
    if (property == nullptr)
        return missing(name);
    if (property->readOnly)
        return {kStatusReadOnly, "property \"" + property->name + "\" is read-only"};
    // Types must match exactly, with no widening: an Integer value is refused for an Int64
    // property.
    if (TypeOf(value) != property->type)
        return {kStatusBadArguments, "property \"" + property->name + "\" is " +
                                         std::string(TypeName(property->type)) + ", given " +
                                         std::string(TypeName(TypeOf(value)))};
    if (property->isField()) {
        WriteField(object_->data.get(), *property, value);
        return {};
    }
    // A string is only lent: the host drops its reference once the setter returns, so a plug-in
    // that keeps the string must lock it.
    QuendalValue lent = ToPlugin(value);
    property->setter(object_.get(), property->parameter, &lent);
    ReleaseForPlugin(lent);
    return {};
}

Result<Value> PluginObject::call(std::string_view declaration, std::span<const Value> arguments) {
    const PluginMethod* method = object_ ? object_->pluginClass->findMethod(declaration) : nullptr;
    if (method == nullptr)
        return missing(declaration);
    QuendalPluginObject* self = object_.get();
    // The lambda puts the object in front of the arguments, which the callback shape given to
    // CallDeclared has no place for.
    return CallDeclared(method->text, method->declaration, arguments,
                        [self, method](const QuendalValue* values, int32_t count, QuendalValue* result) {
                            method->callable(self, values, count, result);
                        });
}

// The address stays the same for the object's whole life, as the data area is never reallocated.
void* ObjectData(QuendalPluginObject* object) {
    return object == nullptr ? nullptr : object->data.get();
}

} // namespace platform::plugin
