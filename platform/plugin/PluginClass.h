#pragma once
// One class a plug-in library registered, as the host keeps it: copied and checked from its
// QuendalClassDefinition, members in registration order.
#include "plugin/PluginABI.h"
#include "plugin/PluginCall.h"
#include "plugin/PluginStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

struct PluginProperty {
    std::string name;
    int32_t type = 0;
    bool readOnly = false;
    QuendalGetter getter = nullptr; // both null: a field of the data area
    QuendalSetter setter = nullptr;
    intptr_t parameter = 0;
    uint32_t fieldOffset = 0; // bytes into the data area

    bool isField() const { return getter == nullptr; }
};

class PluginClass {
public:
    static Result<std::unique_ptr<PluginClass>> FromDefinition(const QuendalClassDefinition& definition);

    const std::string& name() const { return name_; }
    uint32_t dataSize() const { return dataSize_; }
    QuendalConstructor constructor() const { return constructor_; }
    QuendalDestructor destructor() const { return destructor_; }
    const std::vector<PluginProperty>& properties() const { return properties_; }
    const std::vector<PluginMethod>& methods() const { return methods_; }

    // Null when the class registered no such member; names and texts compare exactly.
    const PluginProperty* findProperty(std::string_view name) const;
    const PluginMethod* findMethod(std::string_view declaration) const;

private:
    PluginClass() = default;
    Status addProperty(const QuendalPropertyDefinition& definition);
    Status addMethod(const QuendalMethodDefinition& definition);

    std::string name_;
    uint32_t dataSize_ = 0;
    QuendalConstructor constructor_ = nullptr;
    QuendalDestructor destructor_ = nullptr;
    std::vector<PluginProperty> properties_;
    std::vector<PluginMethod> methods_;
};

} // namespace platform::plugin
