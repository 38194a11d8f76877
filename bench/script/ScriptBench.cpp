// Runs four small programs on the controller script machine and on lua5.4, each side timing
// only its own runs with its own clock (start-up and compiling excluded), and prints both
// times and their ratio, then the geometric mean of the ratios. Both sides take the best of
// several repetitions in processor time (Lua's os.clock), so that a busy machine's waits
// count on neither side.
// Targets: geometric mean at most 2.0, no program above 3.0; exits with 1 when one is missed.
#include "script/Script.h"
#include "support/BestTime.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace platform::script;

constexpr int kRepetitions = 5;

struct BenchProgram {
    const char* name;
    // Runs of the script; the loops are split over several runs so that each stays within
    // one run's step budget. The Lua side calls its `work` function as many times.
    int runs;
    const char* ours; // lines separated by CR
    const char* lua;  // defines `work()`
};

const BenchProgram kPrograms[] = {
    {"fib(32)", 1,
     "Function Fib(n As Integer) As Integer\rIf n < 2 Then Return n\rReturn Fib(n - 1) + Fib(n - 2)\r"
     "End Function\rDebugLog(Str(Fib(32)))",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "function work() sink = fib(32) end"},
    {"10^7 additions and Mods", 10,
     "Dim i, total As Integer\rFor i = 1 To 1000000\rtotal = total + i Mod 7\rNext\rDebugLog(Str(total))",
     "function work() local total = 0 for i = 1, 1000000 do total = total + i % 7 end sink = total end"},
    {"10^6 Str joins", 1,
     "Dim i, total As Integer\rFor i = 1 To 1000000\rtotal = total + Len(Str(i) & \"-\" & Str(i * 2))\rNext\r"
     "DebugLog(Str(total))",
     "function work() local total = 0 for i = 1, 1000000 do "
     "total = total + #(tostring(i) .. \"-\" .. tostring(i * 2)) end sink = total end"},
    {"10^7 Function calls", 10,
     "Function Add(a As Integer, b As Integer) As Integer\rReturn a + b\rEnd Function\r"
     "Dim i, total As Integer\rFor i = 1 To 1000000\rtotal = Add(total, i)\rNext\rDebugLog(Str(total))",
     "local function add(a, b) return a + b end\n"
     "function work() local total = 0 for i = 1, 1000000 do total = add(total, i) end sink = total end"},
};

class SilentHost : public ScriptHost {
public:
    Value CallOperation(int, std::span<Value>) override { return {}; }
    Value GetProperty(int) override { return {}; }
    void SetProperty(int, Value) override {}
};

double OurSeconds(const BenchProgram& program) {
    ContextBindings context;
    context.AddOperation("DebugLog", {Scalar(TypeKind::String)});
    SilentHost host;
    Script script;
    script.Source = program.ours;
    script.Context = &context;
    script.Host = &host;
    bool failed = false;
    script.CompilerError = [&](int line, int, std::string_view message) {
        std::cerr << program.name << ": line " << line << ": " << message << '\n';
        failed = true;
    };
    script.RuntimeErrorEvent = [&](int line, const RuntimeError& error) {
        std::cerr << program.name << ": runtime error at line " << line << ": " << RuntimeErrorText(error)
                  << '\n';
        failed = true;
    };
    if (!script.Precompile())
        return NAN;
    const double seconds = testsupport::BestProcessorSeconds(kRepetitions, [&] {
        for (int run = 0; run < program.runs && !failed; ++run)
            script.Run();
    });
    return failed ? NAN : seconds;
}

double LuaSeconds(const BenchProgram& program) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("quendal-bench-script-" + std::to_string(getpid()) + ".lua");
    {
        std::ofstream out(file);
        out << program.lua << "\nlocal best = math.huge\nfor repetition = 1, " << kRepetitions
            << " do\nlocal start = os.clock()\nfor run = 1, " << program.runs
            << " do work() end\nbest = math.min(best, os.clock() - start)\nend\n"
               "io.write(string.format(\"%.6f\", best))\n";
    }
    const std::string command = "lua5.4 '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 64> buffer{};
    const size_t count = pipe ? fread(buffer.data(), 1, buffer.size() - 1, pipe.get()) : 0;
    std::filesystem::remove(file);
    return count > 0 ? std::atof(buffer.data()) : NAN;
}

} // namespace

int main() {
    double logSum = 0;
    bool allMet = true;
    for (const BenchProgram& program : kPrograms) {
        const double ours = OurSeconds(program);
        const double lua = LuaSeconds(program);
        const double ratio = ours / lua;
        if (!(ratio <= 3.0))
            allMet = false;
        logSum += std::log(ratio);
        std::printf("%-26s ours %8.3f s  lua5.4 %8.3f s  ratio %5.2f\n", program.name, ours, lua, ratio);
    }
    const double mean = std::exp(logSum / std::size(kPrograms));
    const bool met = allMet && mean <= 2.0;
    std::printf("geometric mean ratio %.2f (target <= 2.0, each <= 3.0): %s\n", mean,
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
