// libFuzzer target: a script that compiles is run to its end, or to the limit that ends it (steps,
// call depth, string and array size, time and bytes held), without a crash, a hang or undefined
// behaviour. The host answers every operation with the zero value of its type, DebugLog with
// nothing. The step budget is a hundredth of the program's and the time a tenth: a run of the
// program's step budget takes about 0.2 s in a release build, several seconds in this one, where
// an input may take a second at most.
#include "platform/script/ScriptTestContext.h"
#include "script/Script.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::script;
    static scripttest::TestHost host([](const std::string&) {});
    Script script;
    script.Source.assign(reinterpret_cast<const char*>(data), size);
    script.Context = &scripttest::TestContext();
    script.CompilerError = [](int, int, std::string_view) {};
    script.Host = &host;
    script.StepBudget = kStepBudget / 100;
    script.Limits.wallMicroseconds = 500'000;
    script.RuntimeErrorEvent = [](int, const RuntimeError& error) { (void)RuntimeErrorText(error); };
    if (script.Precompile())
        script.Run();
    return 0;
}
