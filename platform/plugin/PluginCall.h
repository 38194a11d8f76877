#pragma once
// Methods and global functions as the host keeps them, and the one way they are called:
// arguments checked against the declaration, strings lent for the call, the result checked
// against the declared type.
#include "plugin/Declaration.h"
#include "plugin/PluginABI.h"
#include "plugin/PluginStatus.h"
#include "plugin/PluginValue.h"

#include <functional>
#include <span>
#include <string>

namespace platform::plugin {

// A registered declaration and what it calls (a QuendalMethod or a QuendalFunction).
template <typename Callable>
struct PluginCallable {
    std::string text;
    Declaration declaration;
    Callable callable;
};
using PluginMethod = PluginCallable<QuendalMethod>;
using PluginFunction = PluginCallable<QuendalFunction>;

// Checks and copies a registration; `what` names it in the message ("method", "function").
template <typename Callable>
Result<PluginCallable<Callable>> MakeCallable(const char* text, Callable callable, std::string_view what) {
    if (text == nullptr || callable == nullptr)
        return Status{kStatusBadDefinition,
                      std::string("a ") + std::string(what) + " without declaration or code"};
    auto declaration = ParseDeclaration(text);
    if (!declaration.ok())
        return declaration.status();
    return PluginCallable<Callable>{text, std::move(declaration.value()), callable};
}

using PluginInvoker = std::function<void(const QuendalValue* arguments, int32_t count, QuendalValue* result)>;

// Calls `invoke` with `arguments` converted for the plug-in, after checking them against
// `declaration` (registered as `text`), and converts the result back.
Result<Value> CallDeclared(const std::string& text, const Declaration& declaration,
                           std::span<const Value> arguments, const PluginInvoker& invoke);

// Takes a value the plug-in produced for a slot of `expectedType` (its string reference
// included): the value, or kStatusBadResult naming `what` when the plug-in changed the type.
Result<Value> TakeFromPlugin(QuendalValue& produced, int32_t expectedType, const std::string& what);

} // namespace platform::plugin
