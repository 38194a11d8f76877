#pragma once
// A context like a controller's, small enough to read at a glance, and a helper that
// compiles a source and collects its compile-error events.
#include "script/Compiler.h"
#include "script/Machine.h"

#include <functional>

#include <string>
#include <string_view>
#include <vector>

namespace scripttest {

struct ReportedError {
    int line;
    int number;
    std::string message;
};

// The ten typed parameter getters, DebugLog(String), ButtonIsDown(Variant) As Boolean with its
// setter, CallInterfaceScript(String, Variant...) As Integer, BitWise_BitAnd(Integer, Integer)
// As Integer, CDPlayer_SetPitch(Double, Integer), Pick overloaded on (Integer), (Int64) and
// (String, String), the read-only property ControllerName As String and the read/write
// property Initialised As Boolean.
const platform::script::ContextBindings& TestContext();

// Answers TestContext() while a script runs: DebugLog(text) hands the text to `log`; every
// other operation and property gives the zero value of its type, unless `onCall` is set and
// answers the call itself (it sees the operation's name).
class TestHost : public platform::script::ScriptHost {
public:
    using Call = std::function<std::optional<platform::script::Value>(
        std::string_view name, std::span<platform::script::Value> arguments)>;

    explicit TestHost(std::function<void(const std::string&)> log, Call onCall = {})
        : log_(std::move(log)), onCall_(std::move(onCall)) {}

    platform::script::Value CallOperation(int id, std::span<platform::script::Value> arguments) override;
    platform::script::Value GetProperty(int id) override;
    void SetProperty(int, platform::script::Value) override {}

private:
    std::function<void(const std::string&)> log_;
    Call onCall_;
};

// Every error the compile reported, in order.
std::vector<ReportedError> CompileErrors(std::string_view source);

// The lines joined with carriage returns, as the program composes its scripts.
std::string Lines(std::initializer_list<std::string_view> lines);

} // namespace scripttest
