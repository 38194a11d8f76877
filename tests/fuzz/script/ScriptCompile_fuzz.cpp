// libFuzzer target: controller scripts are third-party input, so any bytes must compile or be
// refused without a crash, a hang or undefined behaviour. The context is the tests' controller.
#include "platform/script/ScriptTestContext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    platform::script::Compile(source, scripttest::TestContext(), [](int, int, std::string_view) {});
    return 0;
}
