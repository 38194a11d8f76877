// The budget an outermost run shares with every run it starts: wall time on a
// clock the test steps, bytes held by the strings and arrays made, and the stop
// of every run at quit.
#include "ScriptTestContext.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace platform::script;
using scripttest::Lines;
using scripttest::TestHost;

constexpr int64_t kSecond = 1'000'000;

// A clock that moves only when told, by each reading or by a host operation.
struct TestClock {
    int64_t now = 1'000 * kSecond;
    int64_t perReading = 0;
    int64_t Read() {
        now += perReading;
        return now;
    }
};

struct Outcome {
    std::vector<std::string> log;
    std::vector<RuntimeErrorKind> errors;
};

void Prepare(Script& script, const std::string& source, TestClock& clock, ScriptHost& host,
             Outcome& outcome) {
    script.Source = source;
    script.Context = &scripttest::TestContext();
    script.Host = &host;
    script.Limits.clockMicroseconds = [&clock] { return clock.Read(); };
    script.RuntimeErrorEvent = [&outcome](int, const RuntimeError& error) {
        outcome.errors.push_back(error.kind);
    };
    ASSERT_TRUE(script.Precompile()) << source;
}

// An 8 MiB string made by doubling, for the loops that copy one each step.
const std::string kEightMiB = "Dim t As String = \"x\"\rDim i As Integer\rFor "
                              "i = 1 To 23\rt = t & t\rNext";

TEST(ScriptBudget, CostlyStepsEndTheRunOnTheClockNotAfterItsSteps) {
    // Each turn copies 8 MiB; the clock moves 100 ms at each reading. Counting
    // steps alone, the run would make ten million such copies.
    TestClock clock;
    clock.perReading = kSecond / 10;
    Outcome outcome;
    int turns = 0;
    TestHost host([&](const std::string&) { ++turns; });
    Script script;
    Prepare(script, kEightMiB + "\rDim s As String\rWhile True\rs = t & \"y\"\rDebugLog(\"\")\rWend", clock,
            host, outcome);
    const int64_t held = HeldBytes();
    EXPECT_FALSE(script.Run());
    EXPECT_EQ(outcome.errors, std::vector<RuntimeErrorKind>{RuntimeErrorKind::TimeBudgetExhausted});
    EXPECT_LE(turns, 60);
    EXPECT_EQ(HeldBytes(), held); // every block made was counted back when freed
}

TEST(ScriptBudget, BytesHeldEndTheRunAtTheLimit) {
    // Distinct 8 MiB strings kept in an array: each alone is within the string
    // limit.
    TestClock clock;
    Outcome outcome;
    int kept = 0;
    TestHost host([&](const std::string&) { ++kept; });
    Script script;
    Prepare(script,
            kEightMiB + "\rDim a(999999) As String\rFor i = 0 To 999999\ra(i) = "
                        "t & Str(i)\rDebugLog(\"\")\rNext",
            clock, host, outcome);
    const int64_t held = HeldBytes();
    EXPECT_FALSE(script.Run());
    EXPECT_EQ(outcome.errors, std::vector<RuntimeErrorKind>{RuntimeErrorKind::MemoryBudgetExhausted});
    EXPECT_GE(kept, int(kRunHeldBytes / (8 << 20)) - 8); // less the array and the string doubled
    EXPECT_LE(kept, int(kRunHeldBytes / (8 << 20)));
    EXPECT_EQ(HeldBytes(), held);
}

TEST(ScriptBudget, ANestedRunSharesTheBudgetOfTheRunThatStartedIt) {
    // The outer run spends 4 s of its 5; the inner one, with limits of its own of
    // an hour, runs away and ends after the one second left. Then the outer run
    // ends too.
    TestClock clock;
    Outcome outcome;
    int innerSeconds = 0;
    Script inner;
    Script outer;
    TestHost host([](const std::string&) {},
                  [&](std::string_view name, std::span<Value> arguments) -> std::optional<Value> {
                      if (name == "Pick") {
                          clock.now += kSecond;
                          innerSeconds += arguments[0].integer == 2 ? 1 : 0;
                      } else if (name == "CallInterfaceScript") {
                          inner.Run();
                      } else {
                          return std::nullopt;
                      }
                      return IntegerValue(TypeKind::Int32, 0);
                  });
    Prepare(inner, "Dim n As Integer\rWhile True\rn = Pick(2)\rWend", clock, host, outcome);
    inner.Limits.wallMicroseconds = 3600 * kSecond;
    Prepare(outer,
            "Dim n As Integer\rFor n = 1 To 4\rCall Pick(1)\rNext\rWhile True\rn = "
            "CallInterfaceScript(\"x\")\rWend",
            clock, host, outcome);
    EXPECT_FALSE(outer.Run());
    EXPECT_EQ(innerSeconds, 2); // the second one's reading passes the 5 s
    EXPECT_EQ(outcome.errors, (std::vector<RuntimeErrorKind>{RuntimeErrorKind::TimeBudgetExhausted,
                                                             RuntimeErrorKind::TimeBudgetExhausted}));
    // The next outermost run has a budget of its own.
    EXPECT_FALSE(inner.Run());
    EXPECT_EQ(innerSeconds, 2 + 3601);
}

TEST(ScriptBudget, ADelayNeverWaitsPastTheBudget) {
    // On the real clock, with a budget of 300 ms: a loop of 2 s delays ends with
    // the budget.
    Outcome outcome;
    TestHost host([](const std::string&) {},
                  [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name != "Pick")
                          return std::nullopt;
                      WaitWithinBudget(2 * kSecond);
                      return IntegerValue(TypeKind::Int32, 0);
                  });
    Script script;
    TestClock unused;
    Prepare(script, "Dim n As Integer\rWhile True\rn = Pick(1)\rWend", unused, host, outcome);
    script.Limits.clockMicroseconds = {};
    script.Limits.wallMicroseconds = 300'000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(script.Run());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(outcome.errors, std::vector<RuntimeErrorKind>{RuntimeErrorKind::TimeBudgetExhausted});
}

TEST(ScriptBudget, StoppingEndsTheRunUnderWayAndEveryRunUntilRunsAreAllowedAgain) {
    AllowRuns();
    TestClock clock;
    Outcome outcome;
    int picks = 0;
    std::thread stopper;
    TestHost host([](const std::string&) {},
                  [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name != "Pick")
                          return std::nullopt;
                      if (++picks == 3) // a signal arriving while the script waits in a delay
                          stopper = std::thread([] {
                              std::this_thread::sleep_for(std::chrono::milliseconds(50));
                              StopRuns();
                          });
                      if (picks == 3)
                          WaitWithinBudget(2 * kSecond);
                      return IntegerValue(TypeKind::Int32, 0);
                  });
    Script script;
    Prepare(script, "Dim n As Integer\rWhile True\rn = Pick(1)\rWend", clock, host, outcome);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(script.Run());
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(picks, 3);
    EXPECT_FALSE(script.Run()); // stopped at once
    EXPECT_EQ(picks, 3);
    AllowRuns();
    script.StepBudget = 100;
    EXPECT_FALSE(script.Run());
    EXPECT_EQ(outcome.errors,
              (std::vector<RuntimeErrorKind>{RuntimeErrorKind::Stopped, RuntimeErrorKind::Stopped,
                                             RuntimeErrorKind::StepBudgetExhausted}));
}

} // namespace
