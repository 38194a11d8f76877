// Runs four small programs on the controller script machine and on lua5.4, each side timing
// only its own runs with its own clock (start-up and compiling excluded), and prints both
// times and their ratio, then the geometric mean of the ratios. Both sides are timed in
// processor time (Lua's os.clock), so that a busy machine's waits count on neither side, and
// run in turns round after round on one core, the Lua processes too (see testsupport::OneCore);
// each figure is the median of the rounds' ratios with its noise margin.
// Targets: geometric mean at most 2.0, no program above 3.0; exits with 1 when one is missed
// by more than its margin.
#include "script/Script.h"
#include "support/Medians.h"
#include "support/OneCore.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace platform::script;

constexpr int kRounds = 7;
constexpr double kMeanTarget = 2.0;
constexpr double kEachTarget = 3.0;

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

// Our script machine with one program compiled, run as often as the program asks.
class OurProgram {
public:
    explicit OurProgram(const BenchProgram& program) : program_(program) {
        context_.AddOperation("DebugLog", {Scalar(TypeKind::String)});
        script_.Source = program.ours;
        script_.Context = &context_;
        script_.Host = &host_;
        script_.CompilerError = [this](int line, int, std::string_view message) {
            std::cerr << program_.name << ": line " << line << ": " << message << '\n';
            failed_ = true;
        };
        script_.RuntimeErrorEvent = [this](int line, const RuntimeError& error) {
            std::cerr << program_.name << ": runtime error at line " << line << ": "
                      << RuntimeErrorText(error) << '\n';
            failed_ = true;
        };
        failed_ = !script_.Precompile() || failed_;
    }

    // Processor seconds of the program's runs; NAN when it failed.
    double Seconds() {
        const double seconds = testsupport::ProcessorSeconds([this] {
            for (int run = 0; run < program_.runs && !failed_; ++run)
                script_.Run();
        });
        return failed_ ? NAN : seconds;
    }

private:
    const BenchProgram& program_;
    ContextBindings context_;
    SilentHost host_;
    Script script_;
    bool failed_ = false;
};

// The same program as a lua5.4 file that times its own runs; each `Seconds` starts it anew.
class LuaProgram {
public:
    explicit LuaProgram(const BenchProgram& program)
        : file_(std::filesystem::temp_directory_path() /
                ("quendal-bench-script-" + std::to_string(getpid()) + ".lua")) {
        std::ofstream out(file_);
        out << program.lua << "\nlocal start = os.clock()\nfor run = 1, " << program.runs
            << " do work() end\nio.write(string.format(\"%.6f\", os.clock() - start))\n";
    }
    ~LuaProgram() { std::filesystem::remove(file_); }
    LuaProgram(const LuaProgram&) = delete;
    LuaProgram& operator=(const LuaProgram&) = delete;

    // Processor seconds of the program's runs as Lua timed them; NAN when it did not run.
    double Seconds() const {
        const std::string command = "lua5.4 '" + file_.string() + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::array<char, 64> buffer{};
        const size_t count = pipe ? fread(buffer.data(), 1, buffer.size() - 1, pipe.get()) : 0;
        return count > 0 ? std::atof(buffer.data()) : NAN;
    }

private:
    std::filesystem::path file_;
};

} // namespace

int main() {
    const testsupport::OneCore core;
    std::vector<double> logSums(kRounds, 0.0); // each round's sum of the logs of its ratios
    bool allMet = true;
    for (const BenchProgram& program : kPrograms) {
        OurProgram ours(program);
        const LuaProgram lua(program);
        const std::vector<std::vector<double>> seconds =
            testsupport::InTurns(kRounds, {[&] { return ours.Seconds(); }, [&] { return lua.Seconds(); }});
        for (size_t round = 0; round < seconds[0].size(); ++round) {
            if (!(seconds[0][round] > 0 && seconds[1][round] > 0)) {
                std::fprintf(stderr, "%s did not run on both sides\n", program.name);
                return 2;
            }
            logSums[round] += std::log(seconds[0][round] / seconds[1][round]);
        }
        const testsupport::Figure ratio = testsupport::RatioFigure(seconds[0], seconds[1]);
        allMet = ratio.met(kEachTarget) && allMet;
        std::printf("%-26s ours %7.3f s  lua5.4 %7.3f s (medians)  %s\n", program.name,
                    testsupport::Median(seconds[0]), testsupport::Median(seconds[1]),
                    testsupport::RatioText(ratio, seconds[0].size(), kEachTarget).c_str());
    }
    std::vector<double> means;
    for (const double logSum : logSums)
        means.push_back(std::exp(logSum / double(std::size(kPrograms))));
    const testsupport::Figure mean = testsupport::Figure::Of(means);
    std::printf("geometric mean of each round's ratios: %s\n",
                testsupport::RatioText(mean, means.size(), kMeanTarget).c_str());
    return allMet && mean.met(kMeanTarget) ? 0 : 1;
}
