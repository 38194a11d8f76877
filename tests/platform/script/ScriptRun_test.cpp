// Runs as the controller makes them: host operations that throw, runs nested inside a host
// call, the running state, and a script that hit a limit running again.
#include "ScriptTestContext.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

using namespace platform::script;
using scripttest::Lines;
using scripttest::TestHost;

// What the scripts and their host did, added up over all runs that share the record. The handler
// set in Prepare adds to both error lists together, so equal positions belong to one error.
struct RunRecord {
    std::vector<std::string> log;
    std::vector<int> errorLines;
    std::vector<RuntimeErrorKind> errorKinds;
};

// Fills in and compiles a script that is then ready to run. The script keeps a pointer to the
// host, and its handler a reference to the record, so both must stay alive for as long as it runs.
// It returns void because ASSERT_TRUE requires that.
void Prepare(Script& script, std::string source, RunRecord& record, ScriptHost& host) {
    script.Source = std::move(source);
    script.Context = &scripttest::TestContext();
    script.Host = &host;
    // Overwrites any handler already there, so a test that wants its own sets it after calling
    // Prepare.
    script.RuntimeErrorEvent = [&record](int line, const RuntimeError& error) {
        record.errorLines.push_back(line);
        record.errorKinds.push_back(error.kind);
    };
    ASSERT_TRUE(script.Precompile());
}

TEST(ScriptRun, HostExceptionEndsTheRunAtItsLine) {
    RunRecord record;
    // Returning nullopt for other names lets DebugLog go on to the log function; an answer given
    // here would keep the text out of the record.
    TestHost host([&](const std::string& text) { record.log.push_back(text); },
                  [](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name == "Pick")
                          throw std::out_of_range("index 9 of 4");
                      return std::nullopt;
                  });
    Script script;
    Prepare(script, Lines({"DebugLog(\"a\")", "Dim n As Integer = Pick(3)", "DebugLog(\"b\")"}), record,
            host);
    std::optional<RuntimeError> seen;
    // Keeps a copy of the whole error, because the record holds only its kind and the text and
    // exception are checked after the run.
    script.RuntimeErrorEvent = [&](int line, const RuntimeError& error) {
        record.errorLines.push_back(line);
        seen = error;
    };
    // The exception must become a false result and an error event; it may not leave Run.
    EXPECT_NO_THROW(EXPECT_FALSE(script.Run()));
    EXPECT_EQ(record.log, std::vector<std::string>{"a"});
    EXPECT_EQ(record.errorLines, std::vector<int>{1});
    ASSERT_TRUE(seen && seen->kind == RuntimeErrorKind::HostException);
    EXPECT_EQ(RuntimeErrorText(*seen), "exception: index 9 of 4");
    // The error carries the exception itself and not just its text, so its type is still there
    // when it is thrown again.
    EXPECT_THROW(std::rethrow_exception(seen->hostException), std::out_of_range);
    EXPECT_EQ(script.State(), ScriptState::Idle);
}

// bad_alloc thrown by a host call gets its own kind, and its text lacks the "exception: " prefix
// that other exceptions get.
TEST(ScriptRun, MemoryTheMachineCannotGetIsReportedAsSuch) {
    RunRecord record;
    TestHost host([](const std::string&) {},
                  [](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name == "Pick")
                          throw std::bad_alloc();
                      return std::nullopt;
                  });
    Script script;
    std::optional<RuntimeError> seen;
    Prepare(script, "Dim n As Integer = Pick(1)", record, host);
    script.RuntimeErrorEvent = [&](int, const RuntimeError& error) { seen = error; };
    EXPECT_FALSE(script.Run());
    ASSERT_TRUE(seen && seen->kind == RuntimeErrorKind::OutOfMemory);
    EXPECT_EQ(RuntimeErrorText(*seen), "out of memory");
}

TEST(ScriptRun, NestedRunOfAnotherScriptCompletesAndTheOuterRunContinues) {
    RunRecord record;
    // Both scripts come before the host because its function captures them by reference, and both
    // are prepared only after the host exists.
    Script inner;
    Script outer;
    std::vector<ScriptState> outerStates;
    TestHost host([&](const std::string& text) { record.log.push_back(text); },
                  [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name != "CallInterfaceScript")
                          return std::nullopt;
                      // Samples the states around the nested run: the outer script is Running, and
                      // the inner one is Idle before and after.
                      outerStates.push_back(outer.State());
                      outerStates.push_back(inner.State());
                      EXPECT_TRUE(inner.Run());
                      outerStates.push_back(inner.State());
                      return IntegerValue(TypeKind::Int32, 0);
                  });
    Prepare(inner,
            Lines({"Dim i As Integer", "Dim s As String", "For i = 1 To 3", "s = s & Str(i)", "Next",
                   "DebugLog(s)"}),
            record, host);
    Prepare(outer,
            Lines({"Dim total As Integer = 40", "Dim r As Integer = CallInterfaceScript(\"Inner\")",
                   "total = total + 2", "DebugLog(Str(total))"}),
            record, host);
    EXPECT_TRUE(outer.Run());
    // The inner script logs 123 while the outer one waits in its call. The outer then reaches 40 +
    // 2 = 42, which shows that its variable survived the nested run.
    EXPECT_EQ(record.log, (std::vector<std::string>{"123", "42"}));
    EXPECT_EQ(outerStates,
              (std::vector<ScriptState>{ScriptState::Running, ScriptState::Idle, ScriptState::Idle}));
    EXPECT_EQ(outer.State(), ScriptState::Idle);
    EXPECT_TRUE(record.errorLines.empty());
}

TEST(ScriptRun, ScriptIsRunningInsideItsOwnHostCallAndItsNestedRunHasItsOwnFrames) {
    RunRecord record;
    Script script;
    int depth = 0;
    std::vector<ScriptState> states;
    TestHost host([&](const std::string& text) { record.log.push_back(text); },
                  [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name != "CallInterfaceScript")
                          return std::nullopt;
                      states.push_back(script.State());
                      // Only the first call starts another run; without the check the script would
                      // call itself without end.
                      if (++depth == 1) {
                          EXPECT_TRUE(script.Run());
                      }
                      // Read after the nested run, and depth is shared: the inner call returns 2,
                      // and the outer one, resuming later, also returns 2. Hence two lines of "2"
                      // in the log.
                      return IntegerValue(TypeKind::Int32, depth);
                  });
    Prepare(script, Lines({"Dim mine As Integer = CallInterfaceScript(\"Self\")", "DebugLog(Str(mine))"}),
            record, host);
    EXPECT_TRUE(script.Run());
    EXPECT_EQ(states, (std::vector<ScriptState>{ScriptState::Running, ScriptState::Running}));
    EXPECT_EQ(record.log, (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(script.State(), ScriptState::Idle);
}

// A run that was cut off must leave nothing behind that spoils the next one, such as spent steps,
// open calls or a text that has grown too long.
TEST(ScriptRun, EachLimitEndsOneRunAndTheNextRunWorks) {
    // Pick(1) answers 1 on the first run only: the script runs into its limit, then runs
    // through on the next call.
    const std::vector<std::pair<std::string, RuntimeErrorKind>> bodies = {
        {"While Pick(1) = 1\rWend", RuntimeErrorKind::StepBudgetExhausted},
        {"Sub Dive(n As Integer)\rIf Pick(1) = 1 Then Dive(n + 1)\rEnd Sub\rDive(0)",
         RuntimeErrorKind::CallDepthExceeded},
        {"Dim s As String = \"ab\"\rWhile Pick(1) = 1\rs = s & s\rWend", RuntimeErrorKind::StringTooLong},
        {"Dim a(3) As Integer\rIf Pick(1) = 1 Then\rRedim a(5000000)\rEnd If",
         RuntimeErrorKind::ArrayTooLarge},
    };
    for (const auto& [body, kind] : bodies) {
        SCOPED_TRACE(body);
        RunRecord record;
        // The host's function captures this by reference, so changing it between the runs changes
        // what Pick answers without compiling again.
        bool firstRun = true;
        TestHost host([&](const std::string& text) { record.log.push_back(text); },
                      [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                          if (name != "Pick")
                              return std::nullopt;
                          return IntegerValue(TypeKind::Int32, firstRun ? 1 : 0);
                      });
        Script script;
        Prepare(script, body + "\rDebugLog(\"done\")", record, host);
        // Ten million steps take longer than the time budget in a build with sanitizers.
        script.Limits.wallMicroseconds = int64_t(3600) * 1'000'000;
        EXPECT_FALSE(script.Run());
        firstRun = false;
        EXPECT_TRUE(script.Run());
        // One error and one "done" over both runs: the first stopped before the last line, and the
        // second reached it without an error.
        EXPECT_EQ(record.errorKinds, std::vector<RuntimeErrorKind>{kind});
        EXPECT_EQ(record.log, std::vector<std::string>{"done"});
    }
}

TEST(ScriptRun, AScriptsOwnStepBudgetEndsItsRun) {
    // A smaller budget (the fuzz target's) ends an endless loop after that many steps.
    RunRecord record;
    int picks = 0;
    TestHost host([&](const std::string& text) { record.log.push_back(text); },
                  [&](std::string_view name, std::span<Value>) -> std::optional<Value> {
                      if (name != "Pick")
                          return std::nullopt;
                      ++picks;
                      return IntegerValue(TypeKind::Int32, 1);
                  });
    Script script;
    // Prepare does not touch the budget, so the value set here still holds when the script runs.
    script.StepBudget = 1000;
    Prepare(script, "While Pick(1) = 1\rWend\rDebugLog(\"done\")", record, host);
    EXPECT_FALSE(script.Run());
    EXPECT_EQ(record.errorKinds, std::vector<RuntimeErrorKind>{RuntimeErrorKind::StepBudgetExhausted});
    // Each pass calls Pick once and costs at least one step, so 1000 steps allow at most 1000
    // calls. The lower bound shows that the loop really ran and was not stopped at its start.
    EXPECT_GT(picks, 100);
    EXPECT_LE(picks, 1000);
    EXPECT_TRUE(record.log.empty());
}

} // namespace
