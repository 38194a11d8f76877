/*
 * Holds the loaded libraries in load order and answers each lookup by asking them in turn. Because
 * load admits a library only when its class names and function texts are all new, at most one
 * library can match and the order does not affect the answer. Binding only checks that a text has
 * a registered target; create and callFunction look the target up again when used. Libraries are
 * added but not removed here, so pointers to their classes and functions hold while the host
 * lives.
 */
#include "plugin/PluginHost.h"

namespace platform::plugin {
namespace {

Status NotRegistered(std::string_view text) {
    return {kStatusNotRegistered, "no plug-in registers \"" + std::string(text) + "\""};
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test keeps the subtraction from wrapping when the text is shorter than the suffix,
    // which would make substr throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

Status PluginHost::load(const std::string& path) {
    auto opened = PluginLibrary::Open(path);
    if (!opened.ok())
        return opened.status();
    const PluginLibrary& library = *opened.value();
    // The entry has already run, but the library is not yet in libraries_. A clash therefore
    // leaves the host as it was, and returning drops the share in `opened`. Repeats within the
    // library itself were refused during Open.
    for (const auto& pluginClass : library.classes()) {
        if (findClass(pluginClass->name()) != nullptr)
            return {kStatusDuplicate, "plug-in \"" + path + "\" registers class \"" + pluginClass->name() +
                                          "\", which another plug-in registered"};
    }
    for (const auto& function : library.functions()) {
        if (lookUpFunction(function.text) != nullptr)
            return {kStatusDuplicate, "plug-in \"" + path + "\" registers global function \"" +
                                          function.text + "\", which another plug-in registered"};
    }
    libraries_.push_back(std::move(opened.value()));
    return {};
}

// Returns a share of the library with the class, because the class is owned by the library and is
// gone once that is unloaded. Both pointers are null when nothing matches.
PluginHost::FoundClass PluginHost::lookUpClass(std::string_view name) const {
    for (const auto& library : libraries_) {
        if (const PluginClass* pluginClass = library->findClass(name))
            return {library, pluginClass};
    }
    return {};
}

const PluginClass* PluginHost::findClass(std::string_view name) const {
    return lookUpClass(name).pluginClass;
}

const PluginFunction* PluginHost::lookUpFunction(std::string_view declaration) const {
    for (const auto& library : libraries_) {
        if (const PluginFunction* function = library->findFunction(declaration))
            return function;
    }
    return nullptr;
}

std::vector<std::string> PluginHost::classNames() const {
    std::vector<std::string> names;
    for (const auto& library : libraries_) {
        for (const auto& pluginClass : library->classes())
            names.push_back(pluginClass->name());
    }
    return names;
}

std::vector<std::string> PluginHost::functionDeclarations() const {
    std::vector<std::string> declarations;
    for (const auto& library : libraries_) {
        for (const auto& function : library->functions())
            declarations.push_back(function.text);
    }
    return declarations;
}

Status PluginHost::bindClassMember(const PluginClass& pluginClass, std::string_view member,
                                   std::string_view text) const {
    // These bind for every registered class, even one without constructor or destructor, since
    // both may be NULL in the definition.
    if (member == "__init" || member == "__exit")
        return {};
    // A parenthesis marks a method declaration, so only texts without one are tried as accessors.
    // Both suffixes are four characters long: "FileLocation.Get" has 16, and the first 12 give the
    // property name "FileLocation".
    if (member.find('(') == std::string_view::npos &&
        (EndsWith(member, ".Get") || EndsWith(member, ".Set"))) {
        const PluginProperty* property = pluginClass.findProperty(member.substr(0, member.size() - 4));
        if (property == nullptr)
            return NotRegistered(text);
        if (EndsWith(member, ".Set") && property->readOnly)
            return {kStatusReadOnly, "\"" + std::string(text) + "\": the property is read-only"};
        return {};
    }
    return pluginClass.findMethod(member) != nullptr ? Status{} : NotRegistered(text);
}

Status PluginHost::bind(std::string_view text) const {
    // A global function's declaration has its parenthesis before any point.
    size_t point = text.find('.');
    // With no parenthesis find gives npos, the largest value, so "SongLoader.__init" with its
    // point at 10 counts as a class member. "CurrentArchitecture() as Integer" has no point and
    // goes to the global functions.
    if (point != std::string_view::npos && point < text.find('(')) {
        const PluginClass* pluginClass = findClass(text.substr(0, point));
        if (pluginClass == nullptr)
            return NotRegistered(text);
        // The member part starts after the first point, and class names contain none. The full
        // text goes along for the messages only.
        return bindClassMember(*pluginClass, text.substr(point + 1), text);
    }
    return lookUpFunction(text) != nullptr ? Status{} : NotRegistered(text);
}

Result<PluginObject> PluginHost::create(std::string_view className) const {
    FoundClass found = lookUpClass(className);
    // The message names the constructor's binding text, the same form that bind would report.
    if (found.pluginClass == nullptr)
        return NotRegistered(std::string(className) + ".__init");
    return PluginObject::Create(std::move(found.library), *found.pluginClass);
}

Result<Value> PluginHost::callFunction(std::string_view declaration, std::span<const Value> arguments) const {
    const PluginFunction* function = lookUpFunction(declaration);
    if (function == nullptr)
        return NotRegistered(declaration);
    // CallDeclared knows only an invoker, so the lambda hides that a global function, unlike a
    // method, takes no object.
    return CallDeclared(function->text, function->declaration, arguments,
                        [function](const QuendalValue* values, int32_t count, QuendalValue* result) {
                            function->callable(values, count, result);
                        });
}

} // namespace platform::plugin
