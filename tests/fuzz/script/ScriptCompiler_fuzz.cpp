// libFuzzer target: controller scripts are third-party input, so any bytes must compile or be
// refused without a crash, a hang or undefined behaviour. The context is a small controller's.
#include "script/Compiler.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Built on the first input and kept for the life of the process, so later inputs pay only for
// compiling. The compiler receives it as a const reference.
const platform::script::ContextBindings& FuzzContext() {
    using namespace platform::script;
    static const ContextBindings context = [] {
        ContextBindings bindings;
        const Type text = Scalar(TypeKind::String);
        bindings.AddOperation("GetIntegerParameterValue", {text, text}, Scalar(TypeKind::Int32));
        bindings.AddOperation("GetVariantParameterValue", {text, text}, Scalar(TypeKind::Variant));
        bindings.AddOperation("DebugLog", {text});
        bindings.AddOperation("ButtonIsDown", {Scalar(TypeKind::Variant)}, Scalar(TypeKind::Boolean));
        // The same name is added as an operation and as a setter, so a script can both read
        // ButtonIsDown(7) and assign to it.
        bindings.AddSetter("ButtonIsDown", {Scalar(TypeKind::Variant)}, Scalar(TypeKind::Boolean));
        bindings.AddOperation("CallInterfaceScript", {text}, Scalar(TypeKind::Int32), true);
        // The two Pick entries differ only in their parameter type, so the compiler must choose
        // between them by the argument.
        bindings.AddOperation("Pick", {Scalar(TypeKind::Int32)}, Scalar(TypeKind::Int32));
        bindings.AddOperation("Pick", {Scalar(TypeKind::Double)}, Scalar(TypeKind::Int32));
        bindings.AddProperty("ControllerName", text, PropertyAccess::ReadOnly);
        bindings.AddProperty("Initialised", Scalar(TypeKind::Boolean), PropertyAccess::ReadWrite);
        return bindings;
    }();
    return context;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    // The result and the error reports are dropped, because a refusal is as good an outcome as a
    // compiled script.
    platform::script::Compile(source, FuzzContext(), [](int, int, std::string_view) {});
    return 0;
}
