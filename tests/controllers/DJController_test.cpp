// The controller object: identity, the registries, initialising and shutting down, and the
// notification of every active controller.
#include "ControllerFixture.h"

#include "controllers/DJControllerSubsystem.h"
#include "subsystems/ModDJControllers.h"
#include "subsystems/Subsystems.h"

#include <gtest/gtest.h>

namespace {

using namespace controllertest;
using platform::script::TypeKind;

// One row of the table below. The lines are the complete console output expected with debug
// messages on; with them off, the same row expects no output but the same result.
struct InitialiseCase {
    const char* name;
    std::vector<std::string> script; // no script at all when empty
    // Expected both as the return value and as the Initialised flag afterwards.
    bool result;
    QStringList lines;
};

TEST(DJController, InitialiseReportsWhatTheScriptLeft) {
    // Having no script counts as success, while a script that runs cleanly and never sets
    // Initialised counts as failure. In the last row z starts at 0, so the integer division raises
    // a runtime error after the flag was set to True, and the flag must end up False all the same.
    const InitialiseCase cases[] = {
        {"no script",
         {},
         true,
         {QStringLiteral("--cccc-- About to run initialise script"),
          QStringLiteral("--cccc-- No initialisation script needed")}},
        {"never sets Initialised",
         {"Dim x As Integer"},
         false,
         {QStringLiteral("--cccc-- About to run initialise script"),
          QStringLiteral("--cccc-- No script errors during initialisation")}},
        {"sets it",
         {"Initialised = True"},
         true,
         {QStringLiteral("--cccc-- About to run initialise script"),
          QStringLiteral("--cccc-- No script errors during initialisation")}},
        {"sets it, then fails",
         {"Initialised = True", "Dim z As Integer", "z = 1 \\ z"},
         false,
         {QStringLiteral("--cccc-- About to run initialise script"),
          QStringLiteral("--!!!!-- Initialisation failed")}},
    };
    for (const InitialiseCase& c : cases) {
        for (bool debug : {true, false}) {
            SCOPED_TRACE(c.name);
            // A fresh registry and controller for each round, since Initialised and the script of
            // the round before would otherwise carry over.
            DJControllerRegistry registry;
            auto controller = MakeController(registry, "INIT", debug);
            // The step is skipped for an empty row so that the controller has no Initialise script
            // at all, which is a different case from having one with no lines.
            if (!c.script.empty())
                AddScript(*controller, "Initialise", {}, c.script);
            ConsoleCapture console;
            EXPECT_EQ(controller->Initialise(), c.result);
            EXPECT_EQ(controller->Initialised, c.result);
            EXPECT_EQ(Texts(console), debug ? c.lines : QStringList());
        }
    }
}

TEST(DJController, ShutDownLogsTheOutcome) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    {
        ConsoleCapture console;
        controller->ShutDown();
        // Only the closing line is compared here; the complete output is checked in the failing
        // case below.
        EXPECT_EQ(Texts(console).last(), QStringLiteral("--cccc-- No ShutDown script needed"));
    }
    // An Integer starts at 0, so the division fails at run time. The script compiles, and the
    // error shows up only once ShutDown runs it.
    AddScript(*controller, "ShutDown", {}, {"Dim z As Integer", "z = 1 \\ z"});
    {
        ConsoleCapture console;
        controller->ShutDown();
        EXPECT_EQ(Texts(console), (QStringList{QStringLiteral("--cccc-- About to run ShutDown script"),
                                               QStringLiteral("--!!!!-- ShutDown failed")}));
    }
    // The failing script is still in place, so this shows that the switch also silences the
    // failure line, not just the progress lines.
    controller->ControllerWriteDebugMessages = false;
    ConsoleCapture console;
    controller->ShutDown();
    EXPECT_TRUE(console.Lines().isEmpty());
}

TEST(DJController, RegistriesKeepInsertionOrderAndReplaceInPlace) {
    DJControllerRegistry registry;
    // The list is an unset optional until the first controller registers, so code that reads it
    // has to check for that first.
    EXPECT_FALSE(registry.Controllers.has_value());
    MakeController(registry, "AAAA")->RemoveFromDictionaries(); // nothing registered yet: nothing happens
    auto a = MakeController(registry, "AAAA");
    auto b = MakeController(registry, "BBBB");
    auto c = MakeController(registry, "CCCC");
    a->AddToDictionaries();
    b->AddToDictionaries();
    c->AddToDictionaries();
    // The same code gives the same key as b. The count therefore stays 3, and the replacement
    // takes over index 1 between a and c in both lists instead of moving to the end.
    auto replacement = MakeController(registry, "BBBB");
    replacement->AddToDictionaries();
    ASSERT_EQ(registry.Controllers->Count(), 3u);
    EXPECT_EQ(&registry.Controllers->ValueAt(1), replacement.get());
    EXPECT_EQ(&registry.AllControllers->ValueAt(1), replacement.get());

    // Removal touches the active list alone: the lookup there now gives null, while the list of
    // all controllers still finds a. The entries behind it move up, so the replacement goes from
    // index 1 to index 0.
    a->RemoveFromDictionaries();
    EXPECT_EQ(registry.Controllers->Find(a->UniqueID), nullptr);
    EXPECT_EQ(registry.AllControllers->Find(a->UniqueID), a.get());
    EXPECT_EQ(registry.Controllers->KeyAt(0), replacement->UniqueID);
}

TEST(DJController, UniqueIDPacksFourBytesMostSignificantFirst) {
    const std::pair<std::string, uint32_t> cases[] = {
        {"ABCD", 0x41424344u},   {"AB", 0x41422020u}, // padded with blanks
        {"ABCDEF", 0x41424344u},                      // cut
        {"", 0x20202020u},       {"\xff\x01zz", 0xff017a7au},
    };
    // For "ABCD" the bytes 0x41, 0x42, 0x43 and 0x44 fill the number from the top down, giving
    // 0x41424344. A blank is 0x20, so "AB" ends in 0x2020 and the empty code is four blanks. Bytes
    // outside the letters, such as 0xff, go in unchanged.
    for (const auto& [code, packed] : cases) {
        DJControllerRegistry registry;
        auto controller = MakeController(registry, code);
        EXPECT_EQ(controller->GetUniqueID(), packed) << code;
    }
}

TEST(DJController, IdentityCannotChangeOnceRegistered) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry, "ABCD");
    controller->AddToDictionaries();
    // The ID is the key under which the registry holds the controller. If it could change now, the
    // entry would sit under a key that no longer matches its controller.
    AddScript(*controller, "Rename", {}, {"SetUniqueID(\"WXYZ\")"});
    ConsoleCapture console;
    // The refusal is no script error: the call still returns 0, and the console line is the only
    // sign of it.
    EXPECT_EQ(controller->CallInterfaceScript(std::string("Rename"), {}), 0);
    EXPECT_EQ(controller->GetUniqueID(), 0x41424344u);
    EXPECT_EQ(registry.Controllers->Find(0x41424344u), controller.get());
    EXPECT_EQ(Texts(console),
              QStringList{QStringLiteral(
                  "--!!!!-- SetUniqueID after the controller was registered changes nothing")});
}

TEST(DJController, ScriptsReadTheControllersPropertiesAndSetOnlyInitialised) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry, "ABCD");
    controller->ControllerName = QStringLiteral("Deck Pro");
    controller->LocationType = 3;
    // "ABCD" packs to 0x41424344, which Str shows as 1094861636. The second line sets Initialised
    // from a script other than Initialise, which is allowed as well.
    AddScript(*controller, "Show", {},
              {"DebugLog(ControllerName + \" \" + Str(LocationType) + \" \" + Str(UniqueID))",
               "Initialised = True"});
    ConsoleCapture console;
    EXPECT_EQ(controller->CallInterfaceScript(std::string("Show"), {}), 0);
    EXPECT_EQ(Texts(console), QStringList{QStringLiteral("--ssss-- Deck Pro 3 1094861636")});
    EXPECT_TRUE(controller->Initialised);

    // Assigning to a property that scripts may only read is caught when the script is compiled, so
    // such a script never gets to run.
    auto refused = std::make_shared<DJControllerScript>(*controller);
    EXPECT_FALSE(refused->Compile("ControllerName = \"other\"\r"));
    EXPECT_EQ(refused->LastCompilerError, 10);
}

TEST(NotifyControllers, SkipsControllersWithoutTheScriptAndIgnoresFailingOnes) {
    auto subsystem = std::make_unique<DJControllerSubsystem>();
    // The reference stays valid when the subsystem is moved into the installed set below: moving a
    // unique_ptr hands over the same object.
    DJControllerRegistry& registry = subsystem->Registry();
    auto failing = MakeController(registry, "FAIL");
    auto without = MakeController(registry, "NONE");
    auto lit = MakeController(registry, "LITE");
    const Parameters parameters = {{"inPlayer", TypeKind::Int32}, {"inState", TypeKind::Boolean}};
    // The three scripts differ in what they prove. The first divides by zero and is registered
    // ahead of the others, so an error that ended the round would leave the last one unlit. The
    // second has a script of another name with the same parameters, which must not run. The third
    // records the player it was given.
    AddScript(*failing, "SetCueLight", parameters, {"Dim z As Integer", "z = inPlayer \\ z"});
    AddScript(*without, "SetPlayLight", parameters, {"SetProperty(\"played\", inPlayer)"});
    AddScript(*lit, "SetCueLight", parameters, {"If inState Then SetProperty(\"cue\", inPlayer)"});
    for (auto* controller : {failing.get(), without.get(), lit.get()})
        controller->AddToDictionaries();
    Subsystems subsystems = Subsystems::Standard();
    subsystems.controllers = std::move(subsystem);
    Subsystems::Install(std::move(subsystems));

    // Names and values alternate, so inPlayer becomes 2 and inState becomes true.
    ModDJControllers::NotifyControllers(QStringLiteral("SetCueLight"),
                                        {QStringLiteral("inPlayer"), 2, QStringLiteral("inState"), true});
    // The error doesn't reach the caller, but it can still be read from the script that failed.
    EXPECT_EQ(failing->InterfaceScripts->at("SetCueLight")->LastRuntimeError, -5);
    EXPECT_TRUE(without->GetProperty("played").kind == TypeKind::Nil);
    EXPECT_EQ(lit->GetProperty("cue").integer, 2);
    // The installed set is global, so the standard one is put back; otherwise later tests would
    // meet this test's controllers.
    Subsystems::Install(Subsystems::Standard());
}

} // namespace
