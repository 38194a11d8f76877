/*
 * Carries a call from host values to plug-in code and back. CallDeclared checks the arguments,
 * builds C values for them, invokes, gives those values up and then passes the result slot to
 * TakeFromPlugin. A refused argument list returns before anything is converted, so there is
 * nothing to undo.
 */
#include "plugin/PluginCall.h"

#include "plugin/PluginString.h"

#include <vector>

namespace platform::plugin {
namespace {

Status CheckArguments(const std::string& text, const Declaration& declaration,
                      std::span<const Value> arguments) {
    // The count is settled first because the loop below indexes parameterTypes by argument
    // position. Types must match exactly, without widening: an Integer given for a Double is
    // refused.
    if (arguments.size() != declaration.parameterTypes.size())
        return {kStatusBadArguments, "\"" + text + "\" takes " +
                                         std::to_string(declaration.parameterTypes.size()) +
                                         " arguments, given " + std::to_string(arguments.size())};
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (TypeOf(arguments[i]) != declaration.parameterTypes[i])
            return {kStatusBadArguments, "argument " + std::to_string(i + 1) + " of \"" + text + "\" is " +
                                             std::string(TypeName(declaration.parameterTypes[i])) +
                                             ", given " + std::string(TypeName(TypeOf(arguments[i])))};
    }
    return {};
}

} // namespace

Result<Value> TakeFromPlugin(QuendalValue& produced, int32_t expectedType, const std::string& what) {
    if (produced.type != expectedType) {
        // Whatever the plug-in put there cannot be trusted to be a string it handed over.
        return Status{kStatusBadResult, what + " gave a " + std::string(TypeName(produced.type)) + " for a " +
                                            std::string(TypeName(expectedType))};
    }
    Value value = FromPlugin(produced);
    // The reference handed over by the plug-in is dropped only after FromPlugin has read the
    // value.
    ReleaseForPlugin(produced);
    return value;
}

Result<Value> CallDeclared(const std::string& text, const Declaration& declaration,
                           std::span<const Value> arguments, const PluginInvoker& invoke) {
    Status checked = CheckArguments(text, declaration, arguments);
    if (!checked.ok())
        return checked;
    std::vector<QuendalValue> lent;
    lent.reserve(arguments.size());
    for (const auto& argument : arguments)
        lent.push_back(ToPlugin(argument));
    QuendalValue result = ZeroOf(declaration.resultType);
    invoke(lent.data(), int32_t(lent.size()), &result);
    // Released only after the plug-in has returned. A result that is one of these same strings
    // outlives the loop through the reference of its own that it must carry.
    for (auto& argument : lent)
        ReleaseForPlugin(argument);
    return TakeFromPlugin(result, declaration.resultType, "\"" + text + "\"");
}

} // namespace platform::plugin
