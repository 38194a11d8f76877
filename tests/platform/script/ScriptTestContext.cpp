/*
 * Gives the tests a small set of operations and properties to compile against and a host that
 * answers them at run time. The compiler resolves names through TestContext, and the running
 * script passes back an id, which TestHost uses as an index into the same lists. Both sides must
 * therefore use this one context, which is built once and then left unchanged. CompileErrors and
 * Lines help tests to write sources and collect what the compiler reports.
 */
#include "ScriptTestContext.h"

namespace scripttest {

using namespace platform::script;

const ContextBindings& TestContext() {
    static const ContextBindings context = [] {
        ContextBindings bindings;
        const Type text = Scalar(TypeKind::String);
        const std::pair<const char*, TypeKind> getters[] = {
            {"GetBooleanParameterValue", TypeKind::Boolean}, {"GetIntegerParameterValue", TypeKind::Int32},
            {"GetDoubleParameterValue", TypeKind::Double},   {"GetInt32ParameterValue", TypeKind::Int32},
            {"GetUInt32ParameterValue", TypeKind::UInt32},   {"GetInt64ParameterValue", TypeKind::Int64},
            {"GetUInt64ParameterValue", TypeKind::UInt64},   {"GetSingleParameterValue", TypeKind::Single},
            {"GetStringParameterValue", TypeKind::String},   {"GetVariantParameterValue", TypeKind::Variant},
        };
        // Every getter takes two strings; only the result type differs.
        for (const auto& [name, result] : getters)
            bindings.AddOperation(name, {text, text}, Scalar(result));
        bindings.AddOperation("DebugLog", {text});
        bindings.AddOperation("ButtonIsDown", {Scalar(TypeKind::Variant)}, Scalar(TypeKind::Boolean));
        bindings.AddSetter("ButtonIsDown", {Scalar(TypeKind::Variant)}, Scalar(TypeKind::Boolean));
        bindings.AddOperation("CallInterfaceScript", {text}, Scalar(TypeKind::Int32), true);
        bindings.AddOperation("BitWise_BitAnd", {Scalar(TypeKind::Int32), Scalar(TypeKind::Int32)},
                              Scalar(TypeKind::Int32));
        bindings.AddOperation("CDPlayer_SetPitch", {Scalar(TypeKind::Double), Scalar(TypeKind::Int32)});
        // The overloads share a name but have separate ids. A host function that is given only the
        // name cannot tell them apart.
        bindings.AddOperation("Pick", {Scalar(TypeKind::Int32)}, Scalar(TypeKind::Int32));
        bindings.AddOperation("Pick", {Scalar(TypeKind::Int64)}, Scalar(TypeKind::Int32));
        bindings.AddOperation("Pick", {text, text}, Scalar(TypeKind::Int32));
        bindings.AddProperty("ControllerName", text, PropertyAccess::ReadOnly);
        bindings.AddProperty("Initialised", Scalar(TypeKind::Boolean), PropertyAccess::ReadWrite);
        return bindings;
    }();
    return context;
}

Value TestHost::CallOperation(int id, std::span<Value> arguments) {
    const OperationBinding& operation = TestContext().Operations()[size_t(id)];
    if (onCall_) {
        // An empty answer means the call was not handled, and the defaults below apply.
        if (auto answer = onCall_(operation.name, arguments))
            return std::move(*answer);
    }
    if (operation.name == "DebugLog" && log_)
        log_(arguments[0].Text());
    return DefaultValue(operation.result.kind);
}

Value TestHost::GetProperty(int id) {
    return DefaultValue(TestContext().Properties()[size_t(id)].type.kind);
}

std::vector<ReportedError> CompileErrors(std::string_view source) {
    std::vector<ReportedError> errors;
    auto program = Compile(source, TestContext(), [&](int line, int number, std::string_view message) {
        errors.push_back(ReportedError{line, number, std::string(message)});
    });
    // A compile must give either a program or at least one error. If both or neither came back, an
    // entry with line -1 is added, so a test that expects an exact list fails.
    if (program.has_value() != errors.empty())
        errors.push_back(ReportedError{-1, -1, "a program and errors, or neither"});
    return errors;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string joined;
    bool first = true;
    for (std::string_view line : lines) {
        // Separators go between lines only, so the source has no empty line at its end.
        if (!first)
            joined += '\r';
        first = false;
        joined += line;
    }
    return joined;
}

} // namespace scripttest
