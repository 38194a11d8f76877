// A bundle's script timers: made from its Timers folder, reached by name from its scripts,
// fired by the clock, and stopped with their controller.
#include "ControllerFixture.h"
#include "LoaderFixture.h"

#include "controllers/DJController.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/DJControllerScript.h"
#include "controllers/DJControllerScriptTimer.h"
#include "controllers/DJControllerSubsystem.h"
#include "support/qt/SteppedClock.h"

#include <gtest/gtest.h>

using namespace controllertest;
using namespace testsupport;
using platform::script::StringValue;
using platform::script::Value;

namespace {

// The keys of a dictionary that may be missing, in order.
template <typename Dictionary>
QStringList Keys(const std::optional<Dictionary>& dictionary) {
    // A missing dictionary and an empty one both give an empty list, so a test that cares about
    // the difference must look at the optional itself.
    QStringList keys;
    if (dictionary)
        for (const auto& [key, value] : *dictionary)
            keys << QString::fromStdString(key);
    return keys;
}

// Loads one debugging controller with these script files (below Resources) and the generic
// code "' own"; the controller log's lines are kept.
class ScriptTimers : public testing::Test {
protected:
    // Taken by value because the generic code is added to the map before the bundle is written. It
    // replaces any "GenericCode" a caller passes.
    DJController& Load(std::map<std::string, std::string> scripts) {
        scripts["GenericCode"] = "' own";
        WriteControllerBundle(folders.UserPlugIns() / "Pad.plugin", {.scripts = scripts});
        // This capture ends when the function returns, so a test can open its own afterwards.
        // `log` therefore holds only the messages from loading.
        ConsoleCapture console;
        subsystem.LoadAllDJControllers();
        log = Texts(console);
        EXPECT_TRUE(subsystem.Registry().AllControllers);
        return subsystem.Registry().AllControllers->ValueAt(0);
    }
    // Made first, gone last: the timers count on it until they go.
    SteppedClock clock;
    // Must stay above `subsystem`, whose initialiser already asks it for the folders.
    LoaderFolders folders;
    DJControllerSubsystem subsystem{folders.Folders()};
    QStringList log;
};

// Covers what makes a folder a timer: an Action script that compiles. Other scripts are optional,
// and a broken one costs only itself.
TEST_F(ScriptTimers, EachTimerFolderWithAnActionScriptBecomesATimer) {
    DJController& controller = Load({
        {"Timers/Blink/Action", "DebugLog(\"blink\")"},
        {"Timers/Scroll/GenericCode", "' scroll's own"},
        {"Timers/Scroll/Action", "DebugLog(\"scroll\")"},
        {"Timers/Scroll/Step", "DebugLog(\"step\")"},
        {"Timers/Scroll/Broken", "this does not compile"},
        {"Timers/NoAction/Other", "DebugLog(\"other\")"},
        {"Timers/FailingAction/Action", "this does not compile"},
        {"Timers/.svn/Action", "DebugLog(\"svn\")"},
    });
    // A script lying directly in Timers belongs to no timer folder, and the text file below is no
    // script; neither may show up in the results.
    WriteFile(folders.UserPlugIns() / "Pad.plugin/Contents/Resources/Timers/Loose.ctlscript",
              "DebugLog(\"x\")");
    WriteFile(folders.UserPlugIns() / "Pad.plugin/Contents/Resources/Timers/Blink/ReadMe.txt", "notes");
    // NoAction has no Action script and FailingAction has one that does not compile, so both are
    // missing here. A leading dot does not exclude a folder, which is why ".svn" counts.
    EXPECT_EQ(Keys(controller.ScriptTimers), (QStringList{".svn", "Blink", "Scroll"}));
    const DJControllerScriptTimer& blink = *controller.ScriptTimers->at("Blink");
    EXPECT_EQ(blink.TimerName, "Blink");
    EXPECT_EQ(&blink.myDJController, &controller);
    EXPECT_EQ(Keys(blink.InterfaceScripts), QStringList{"Action"});
    // Blink has no generic code of its own, so the controller's text is followed by the return
    // that closes an empty part. For Scroll, below, its own text stands before that return.
    EXPECT_EQ(blink.GenericCodeBefore, controller.GenericCodeBefore + "\r");
    EXPECT_EQ(blink.GenericCodeAfter, controller.GenericCodeAfter);
    // Both refer to the same compiled object; the action is not compiled a second time for the
    // tick.
    EXPECT_EQ(blink.ActionScript, blink.InterfaceScripts->at("Action"));
    const DJControllerScriptTimer& scroll = *controller.ScriptTimers->at("Scroll");
    // "Broken" is dropped and "GenericCode" is not a script in its own right, so two names remain.
    EXPECT_EQ(Keys(scroll.InterfaceScripts), (QStringList{"Action", "Step"}));
    EXPECT_EQ(scroll.GenericCodeBefore, controller.GenericCodeBefore + "' scroll's own\r");
    EXPECT_TRUE(log.contains(QStringLiteral("--tttt-- Added a timer InterfaceScript called Step")));
    // The timer without an Action script compiled none of its scripts.
    EXPECT_FALSE(log.contains(QStringLiteral("--cccc-- Loaded all source code for Other")));
    // Loading never starts a timer. It stays off until something sets its mode.
    EXPECT_EQ(blink.Mode(), Timer::ModeOff);
}

TEST_F(ScriptTimers, AControllerWithoutTimersHasNoTimerDictionary) {
    // The folder holds a script but no Action, so no timer is made and the optional stays unset
    // instead of holding an empty dictionary.
    DJController& controller = Load({{"Timers/Empty/ReadMe", "' nothing"}});
    EXPECT_FALSE(controller.ScriptTimers);
}

TEST_F(ScriptTimers, TimerCallsAnswerByName) {
    DJController& controller = Load({
        {"Timers/Blink/Action", "SetProperty(\"actions\", GetProperty(\"actions\") + 1)"},
        {"Timers/Blink/Fails", "Dim z As Integer\rz = 1 \\ z"},
        {"Timers/Other/Action", "DebugLog(\"other\")"},
        {"Timers/Other/OnlyHere", "DebugLog(\"only here\")"},
    });
    struct Case {
        const char* timer;
        const char* script;
        std::vector<Value> values;
        int result;
        const char* line;
    };
    // The results tell the failures apart: -4 for an unknown timer, -1 for a script that timer
    // lacks even if another has it, -2 for surplus values and -5 for a script that fails while
    // running, here dividing by a zero `z`. Values are counted in name and value pairs: two make
    // one pair where none is expected, while a lone value is ignored and the script runs.
    const Case cases[] = {
        {"Missing", "OnlyHere", {}, -4, nullptr},
        {"Blink", "OnlyHere", {}, -1, nullptr},
        {"Blink",
         "Action",
         {StringValue("a"), StringValue("b"), StringValue("c")},
         -2,
         "--tttt-- kCallInterfaceScriptErr_WrongNumberOfParametersError: got 2"},
        {"Blink",
         "Action",
         {StringValue("a"), StringValue("b")},
         -2,
         "--tttt-- kCallInterfaceScriptErr_WrongNumberOfParametersError: got 1 pairs, expected 0"},
        {"Blink", "Action", {StringValue("ignored")}, 0, nullptr},
        {"Blink", "Action", {}, 0, nullptr},
        {"Blink", "Fails", {}, -5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timer) + "." + c.script);
        ConsoleCapture console;
        EXPECT_EQ(controller.Timer_CallInterfaceScript(c.timer, c.script, c.values), c.result);
        // A null `line` means that the log is not checked for that case, not that it must be
        // empty.
        if (c.line) {
            EXPECT_EQ(Texts(console), QStringList{QLatin1String(c.line)});
        }
    }
    // Only the two Action cases that answer 0 ran the script. The calls refused with -2 never
    // reached it, or the count would be 4.
    EXPECT_EQ(controller.GetProperty("actions").integer, 2)
        << "the Action script ran twice, outside any tick";

    ConsoleCapture console;
    EXPECT_FALSE(controller.Timer_Exists("Missing"));
    EXPECT_TRUE(controller.Timer_Exists("Blink"));
    EXPECT_EQ(controller.Timer_GetPeriod("Missing"), -1);
    EXPECT_EQ(controller.Timer_GetMode("Missing"), -1);
    controller.Timer_SetPeriod("Missing", 10);
    controller.Timer_SetMode("Missing", 2);
    controller.Timer_Reset("Missing");
    // Five calls leave five lines in call order. Timer_Exists adds none, as asking for an unknown
    // name is an ordinary question.
    EXPECT_EQ(Texts(console), (QStringList{"--tttt-- Timer_GetPeriod has a KeyNotFoundException",
                                           "--tttt-- Timer_GetMode has a KeyNotFoundException",
                                           "--tttt-- Timer_SetPeriod has a KeyNotFoundException",
                                           "--tttt-- Timer_SetMode has a KeyNotFoundException",
                                           "--tttt-- Timer_Reset has a KeyNotFoundException"}));
    // The setters above did not create the timer they failed to find.
    EXPECT_FALSE(controller.Timer_Exists("Missing"));
}

TEST_F(ScriptTimers, ATimerRunsItsActionOncePerTickUntilItsScriptSwitchesItOff) {
    DJController& controller = Load({
        {"Initialise", "Timer_SetPeriod(\"Blink\", 100)\rTimer_SetMode(\"Blink\", 2)\rInitialised = True"},
        {"Timers/Blink/Action", "Dim n As Integer = GetProperty(\"ticks\") + 1\r"
                                "SetProperty(\"ticks\", n)\r"
                                "If n = 3 Then Timer_SetMode(\"Blink\", 0)"},
    });
    // Runs the bundle's Initialise script, which is what sets the period and switches the timer
    // on.
    ASSERT_TRUE(subsystem.InitialiseAllDJControllers());
    EXPECT_EQ(controller.Timer_GetMode("Blink"), 2);
    EXPECT_EQ(controller.Timer_GetPeriod("Blink"), 100);
    // One millisecond short of the first tick. Each later step of 100 then ends at 199, 299 and
    // 399 ms, passing exactly one tick, due at 100, 200 and 300 ms.
    clock.AdvanceMs(99);
    EXPECT_EQ(controller.GetProperty("ticks").integer, 0);
    for (int tick = 1; tick <= 3; ++tick) {
        clock.AdvanceMs(100);
        EXPECT_EQ(controller.GetProperty("ticks").integer, tick);
    }
    // Ten more ticks would fall into this time. The count stays at 3 because the third run set the
    // mode to 0 from inside the timer's own action.
    clock.AdvanceMs(1000);
    EXPECT_EQ(controller.GetProperty("ticks").integer, 3);
    EXPECT_EQ(controller.Timer_GetMode("Blink"), 0);
}

TEST_F(ScriptTimers, ARepeatingTimerFiresAtMostOnceAMillisecondAndRefusesAnUnknownMode) {
    DJController& controller =
        Load({{"Timers/Poll/Action", "SetProperty(\"ticks\", GetProperty(\"ticks\") + 1)"}});
    // Periods of zero and below act as 1 ms, so 10 ms bring ten ticks instead of an endless loop
    // or none.
    for (const int period : {0, -5}) {
        SCOPED_TRACE(period);
        // The property outlives each round, so without this reset the second period would end at
        // 20.
        controller.SetProperty("ticks", platform::script::IntegerValue(platform::script::TypeKind::Int32, 0));
        controller.Timer_SetPeriod("Poll", period);
        controller.Timer_SetMode("Poll", 2);
        clock.AdvanceMs(10);
        EXPECT_EQ(controller.GetProperty("ticks").integer, 10);
        // Off again before the next period is set, which also leaves the mode at 0 for the check
        // after the refused calls.
        controller.Timer_SetMode("Poll", 0);
    }
    ConsoleCapture console;
    // The values just outside 0 to 2. A refused mode is logged and leaves the current one as it
    // was.
    controller.Timer_SetMode("Poll", 3);
    controller.Timer_SetMode("Poll", -1);
    EXPECT_EQ(controller.Timer_GetMode("Poll"), 0);
    EXPECT_EQ(Texts(console),
              (QStringList{"--tttt-- Timer_SetMode refused mode 3 (0 off, 1 single, 2 multiple)",
                           "--tttt-- Timer_SetMode refused mode -1 (0 off, 1 single, 2 multiple)"}));
}

TEST_F(ScriptTimers, TimersStopWithTheirControllerAndBeforeTheRackCloses) {
    DJController& controller = Load({
        {"Initialise", "Timer_SetPeriod(\"Blink\", 10)\rTimer_SetMode(\"Blink\", 2)\rInitialised = True"},
        {"ShutDown", "DebugLog(\"down\")"},
        {"Timers/Blink/Action", "SetProperty(\"ticks\", GetProperty(\"ticks\") + 1)"},
    });
    ASSERT_TRUE(subsystem.InitialiseAllDJControllers());
    clock.AdvanceMs(10);
    EXPECT_EQ(controller.GetProperty("ticks").integer, 1);
    subsystem.ShutdownAllDJControllers();
    // At a period of 10 ms this would be ten more ticks if shutting down had left the timer on.
    clock.AdvanceMs(100);
    EXPECT_EQ(controller.GetProperty("ticks").integer, 1);

    // Switched on again by hand so that StopAllTimers has something to stop, together with a jog
    // wheel timer that belongs to the registry and not to a controller.
    controller.Timer_SetMode("Blink", 2);
    subsystem.Registry().DJControllerJogWheelTrackSearchTimers[2]->SetMode(Timer::ModeMultiple);
    subsystem.StopAllTimers();
    clock.AdvanceMs(100);
    EXPECT_EQ(controller.GetProperty("ticks").integer, 1);
    EXPECT_EQ(subsystem.Registry().DJControllerJogWheelTrackSearchTimers[2]->Mode(), Timer::ModeOff);
    // Looks at the clock itself, so a timer that nobody checked by name would be found as well.
    EXPECT_EQ(clock.ArmedTimers(), 0);
}

} // namespace
