// Controllers driven by the test library their bundle carries (tests/platform/extlib/library).
#include "BundleFixture.h"
#include "ControllerFixture.h"
#include "LoaderFixture.h"
#include "platform/extlib/TestLibraryBundle.h"

#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerSubsystem.h"
#include "controllers/DJControllerWithExternalLibrary.h"
#include "core/ConsoleCapture.h"
#include "extlib/CallbackEntryPoints.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace platform::script;
using namespace controllertest;
using Controller = DJControllerWithExternalLibrary;

namespace {

Value Int(int64_t value) {
    return IntegerValue(TypeKind::Int32, value);
}
// The kind decides the width at which a value is passed to the library, so the same number made by
// Int and by Int64 takes a different amount of room in the call.
Value Int64(int64_t value) {
    return IntegerValue(TypeKind::Int64, value);
}

// Runs the callbacks waiting in the main queue on the calling thread. Calls that come in from the
// library are only queued, so a ReceiveEvent script has no effect until this is called.
void DispatchCallbacks() {
    platform::tasks::MainEventQueue().dispatchPending();
}

// The fixture owns the bundle folders and the registry that its controllers refer to, and it
// outlives the test body in which those controllers are held. Tests can therefore make several
// controllers that share one registry, each with a bundle of its own.
class ExternalLibraryControllerTest : public ::testing::Test {
protected:
    // A controller of bundle "<code>.plugin" carrying the test library, registered.
    std::shared_ptr<Controller> Make(const std::string& code) {
        const std::filesystem::path folder = temp.path() / (code + ".plugin");
        testsupport::WriteBundle(
            folder,
            Dictionary(With(RequiredInfo(), "ControllerSuperClass",
                            testsupport::PlistString("DJControllerWithExternalLibrary"))),
            testsupport::PlistFormat::Xml);
        // Each bundle gets its own copy of the library, and the path is kept under the bundle's
        // code so that Record and LastPointer can ask the right copy.
        libraryOf[code] = extlibtest::AddTestLibrary(folder);
        auto controller = std::make_shared<Controller>(registry);
        // An ASSERT returns without a value and can't be used in a function that returns one, so
        // the load is checked with EXPECT.
        EXPECT_TRUE(controller->LoadValuesFromBundleInfoPlist(*platform::bundle::Bundle::Open(folder)));
        // The ID has to be set before the controller registers, because registering fixes it.
        controller->SetUniqueID(code);
        controller->ControllerWriteDebugMessages = true;
        controller->AddToDictionaries();
        return controller;
    }

    // The test library's record of its last call, in the copy of bundle `code`.
    std::vector<int32_t> Record(const std::string& code) {
        // The first number in the library's variable is the count of the values behind it, so {2,
        // 5, 7} is returned as {5, 7}. A null symbol gives an empty record.
        const auto* record =
            static_cast<const int32_t*>(extlibtest::LoadedSymbol(libraryOf[code], "ExtlibTest_Record"));
        return record ? std::vector<int32_t>(record + 1, record + 1 + record[0]) : std::vector<int32_t>{};
    }

    // Reads through the symbol's address directly, so a call must have loaded the library of this
    // bundle beforehand.
    void* LastPointer(const std::string& code) {
        return *static_cast<void**>(extlibtest::LoadedSymbol(libraryOf[code], "ExtlibTest_LastPointer"));
    }

    testsupport::TempDir temp;
    DJControllerRegistry registry;
    // Filled in by Make alone. Looking up a code that was never made adds an empty path instead of
    // failing.
    std::map<std::string, std::filesystem::path> libraryOf;
};

TEST_F(ExternalLibraryControllerTest, ResultCodes) {
    auto controller = Make("EXTA");
    const std::string inside = libraryOf["EXTA"].string();
    // The file exists under a valid name but can't be loaded, which has to give the same code as a
    // file that isn't there.
    testsupport::WriteFile(temp.path() / "EXTA.plugin/Contents/Frameworks/Text.so", "not a library");
    // The two-argument function weights its arguments, 5 + 2 * 7 = 19, so swapped arguments would
    // show up as 17.
    const std::vector<Value> fiveSeven = {Int(5), Int(7)};
    const struct {
        const char* what;
        int64_t result;
        // Each call is wrapped in a function so that it runs inside the loop, under the console
        // capture of its own row, and not while the table is being built.
        std::function<int64_t()> call;
    } cases[] = {
        {"call by name", 19,
         [&] { return controller->SoftDeclare_Framework("ExtlibTest", "ExtlibTest_Args2", 2, fiveSeven); }},
        {"call by path", 19,
         [&] { return controller->SoftDeclare_FrameworkFile(inside, "ExtlibTest_Args2", 2, fiveSeven); }},
        {"relative path", 19,
         [&] {
             // A relative path is taken from the bundle's folder, not from the directory the
             // program runs in.
             return controller->SoftDeclare_FrameworkFile("Contents/Frameworks/ExtlibTest.so",
                                                          "ExtlibTest_Args2", 2, fiveSeven);
         }},
        {"no such name", -100001,
         [&] { return controller->SoftDeclare_Framework("Missing", "ExtlibTest_Args0", 0, {}); }},
        {"nothing at the path", -100001,
         [&] { return controller->SoftDeclare_FrameworkFile(inside + ".none", "ExtlibTest_Args0", 0, {}); }},
        {"a file that does not load", -100001,
         [&] { return controller->SoftDeclare_Framework("Text", "ExtlibTest_Args0", 0, {}); }},
        {"no such function", -100002,
         [&] { return controller->SoftDeclare_Framework("ExtlibTest", "Nothing", 0, {}); }},
        {"a function of libc", -100002,
         [&] { return controller->SoftDeclare_Framework("ExtlibTest", "getpid", 0, {}); }},
        {"symbol by name", 0,
         [&] {
             // The symbol calls return the address of the library's variable as a number, which a
             // script can then use to reach the memory behind it.
             return controller->SoftDeclare_Framework_GetConstantPointer("ExtlibTest", "ExtlibTest_Record");
         }},
        {"symbol by path", 0,
         [&] {
             return controller->SoftDeclare_FrameworkFile_GetConstantPointer(inside, "ExtlibTest_Record");
         }},
        {"symbol, no library", -100001,
         [&] {
             return controller->SoftDeclare_Framework_GetConstantPointer("Missing", "ExtlibTest_Record");
         }},
        {"symbol, nothing at the path", -100001,
         [&] {
             return controller->SoftDeclare_FrameworkFile_GetConstantPointer(inside + ".none",
                                                                             "ExtlibTest_Record");
         }},
        {"no such symbol", -100004,
         [&] { return controller->SoftDeclare_Framework_GetConstantPointer("ExtlibTest", "Nothing"); }},
        {"no such symbol by path", -100004,
         [&] { return controller->SoftDeclare_FrameworkFile_GetConstantPointer(inside, "Nothing"); }},
    };
    // A missing library gives -100001, a missing function -100002 and a missing symbol -100004.
    // The functions of libc count as missing, even though the test library is loaded into a
    // process that has them. None of these failures writes a console line: scripts learn of them
    // from the code alone.
    for (const auto& c : cases) {
        ConsoleCapture console;
        const int64_t result = c.call();
        // 0 stands for the address of the library's variable (loaded by the first call).
        const int64_t record = int64_t(
            reinterpret_cast<uintptr_t>(extlibtest::LoadedSymbol(libraryOf["EXTA"], "ExtlibTest_Record")));
        EXPECT_EQ(result, c.result == 0 ? record : c.result) << c.what;
        EXPECT_TRUE(console.Lines().isEmpty()) << c.what;
    }
}

TEST_F(ExternalLibraryControllerTest, RefusesWhatWouldReachOutsideTheBundleOrBeyondTheArguments) {
    auto controller = Make("EXTA");
    // A perfectly loadable copy of the library, placed next to the bundle. Its refusal can only
    // come from where it lies.
    const std::filesystem::path outside = extlibtest::AddTestLibrary(temp.path(), "outside.so");
    // The link itself sits inside the bundle and its target outside, so the check has to follow
    // links before it compares places.
    std::filesystem::create_symlink(outside, temp.path() / "EXTA.plugin/Contents/Frameworks/Linked.so");
    const std::vector<Value> one = {Int(1)};
    const struct {
        const char* what;
        int32_t result;
        std::function<int64_t()> call;
        // The console line expected for the row. Where it is null, the test only checks that
        // exactly one line was written.
        const char* line;
    } cases[] = {
        {"libc by path", -100001,
         [&] {
             // The message names the path with its links followed: /lib was passed and /usr/lib is
             // reported, which holds on systems where the first is a link to the second.
             return controller->SoftDeclare_FrameworkFile("/lib/x86_64-linux-gnu/libc.so.6", "system", 1,
                                                          one);
         },
         "--!!!!-- SoftDeclare_FrameworkFile refused: the library \"/usr/lib/x86_64-linux-gnu/libc.so.6\" "
         "lies "
         "outside the controller's bundle"},
        {"a library beside the bundle", -100001,
         [&] { return controller->SoftDeclare_FrameworkFile(outside.string(), "ExtlibTest_Args1", 1, one); },
         nullptr},
        {"a link out of the bundle", -100001,
         [&] { return controller->SoftDeclare_Framework("Linked", "ExtlibTest_Args1", 1, one); }, nullptr},
        {"a name with ..", -100001,
         [&] { return controller->SoftDeclare_Framework("../EXTA", "ExtlibTest_Args1", 1, one); },
         "--!!!!-- SoftDeclare_Framework refused: the library name \"../EXTA\" holds \"/\" or \"..\""},
        {"a symbol outside", -100001,
         [&] {
             return controller->SoftDeclare_FrameworkFile_GetConstantPointer(outside.string(),
                                                                             "ExtlibTest_Record");
         },
         nullptr},
        {"more parameters than arguments", -100003,
         [&] { return controller->SoftDeclare_Framework("ExtlibTest", "ExtlibTest_Args2", 2, one); },
         "--!!!!-- SoftDeclare_Framework refused: the parameter count 2 is not the 1 arguments given to "
         "\"ExtlibTest_Args2\""},
        {"fewer parameters than arguments", -100003,
         [&] { return controller->SoftDeclare_Framework("ExtlibTest", "ExtlibTest_Args0", 0, one); },
         nullptr},
        {"a skipped value counted", -100003,
         [&] {
             // Two values are given, but the Double isn't passed on. Only one argument is left
             // against a stated count of 2, so the call is refused.
             return controller->SoftDeclare_Framework(
                 "ExtlibTest", "ExtlibTest_Args2", 2,
                 std::vector<Value>{Int(1), RealValue(TypeKind::Double, 1.5)});
         },
         nullptr},
    };
    // A call that is allowed comes first. It loads the library and leaves -4 in its record, and
    // the last check finds the same record, so none of the refused calls in between reached a
    // function.
    controller->SoftDeclare_Framework("ExtlibTest", "ExtlibTest_Args1", 1, std::vector<Value>{Int(-4)});
    for (const auto& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(c.call(), c.result) << c.what;
        const QStringList lines = Texts(console);
        // This has to stop the test if it fails, because the first line is read by index below.
        ASSERT_EQ(lines.size(), 1) << c.what;
        if (c.line) {
            EXPECT_EQ(lines[0].toStdString(), c.line) << c.what;
        }
    }
    EXPECT_EQ(Record("EXTA"), (std::vector<int32_t>{-4})) << "nothing was called";
}

TEST_F(ExternalLibraryControllerTest, ArgumentKindsAndMarkers) {
    auto controller = Make("EXTA");
    // The stated count is taken from the same conversion that picks the arguments, so it always
    // agrees with them: {5, 1.5, 7} gives 2, as the Double is left out.
    const auto call = [&](const char* function, std::vector<Value> values) {
        const uint32_t count = uint32_t(Controller::ForeignArguments(values).size());
        return controller->SoftDeclare_Framework("ExtlibTest", function, count, values);
    };
    const struct {
        const char* what;
        const char* function;
        std::vector<Value> values;
        // The functions with several Integer parameters weight them by position where the rows
        // spell it out: -2 - 2 * 1234 + 3 * 200 is -1870. An argument in the wrong place would
        // change the sum.
        int32_t result;
        // The arguments as the library received them, in 32-bit pieces. An Int64 takes two pieces,
        // the low one first: 2 is recorded as 2, 0 and -1 as -1, -1. The UInt64 0xffffffff00000005
        // becomes 5, -1, and the UInt32 0xfffffffe arrives as -2, its bits unchanged.
        std::vector<int32_t> record;
    } cases[] = {
        {"a Double gets no argument",
         "ExtlibTest_Args2",
         {Int(5), RealValue(TypeKind::Double, 1.5), Int(7)},
         19,
         {5, 7}},
        {"Integer, Int64, Boolean",
         "ExtlibTest_Mixed",
         {Int(1), Int64(2), BooleanValue(true)},
         77,
         {1, 2, 0, 1}},
        {"False", "ExtlibTest_Mixed", {BooleanValue(false), Int64(-1), Int(9)}, 77, {0, -1, -1, 9}},
        {"a marker's number as Int64", "ExtlibTest_Int64", {Int64(-98765)}, 64, {-98765, -1}},
        {"next to the markers",
         "ExtlibTest_Args2",
         {Int(-98760), Int(-98770)},
         -98760 - 2 * 98770,
         {-98760, -98770}},
        {"other kinds skipped",
         "ExtlibTest_Args0",
         {StringValue("x"), Value(), RealValue(TypeKind::Single, 1), RealValue(TypeKind::Double, 2)},
         0,
         {}},
        {"narrower and unsigned integers as Integer",
         "ExtlibTest_Args3",
         {IntegerValue(TypeKind::UInt32, 0xfffffffe), IntegerValue(TypeKind::Int16, -1234),
          IntegerValue(TypeKind::UInt8, 200)},
         -2 - 2 * 1234 + 3 * 200,
         {-2, -1234, 200}},
        {"UInt64 as Int64",
         "ExtlibTest_Int64",
         {IntegerValue(TypeKind::UInt64, 0xffffffff00000005)},
         64,
         {5, -1}},
        {"nine",
         "ExtlibTest_Args9",
         {Int(1), Int(1), Int(1), Int(1), Int(1), Int(1), Int(1), Int(1), Int(1)},
         45,
         {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.function, c.values), c.result) << c.what;
        EXPECT_EQ(Record("EXTA"), c.record) << c.what;
    }
    // The Integers from -98761 to -98769 are markers: each is replaced by the entry point for
    // callbacks with 1 to 9 parameters, so -98763 stands for the one with three. The rows above
    // show the limits: -98760 and -98770 pass as plain numbers, and so does -98765 when it is an
    // Int64.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(call("ExtlibTest_Pointer", {Int(-98760 - n)}), 1);
        EXPECT_EQ(LastPointer("EXTA"), platform::extlib::CallbackEntryPoint(n)) << n;
    }
}

TEST_F(ExternalLibraryControllerTest, ScriptsCallTheLibraryAndViewItsVariable) {
    auto controller = Make("EXTA");
    // The script skips the 4 bytes of the count, so its view starts at the first recorded argument
    // and covers the 36 bytes left, nine Integers. Offset 32 is the last of them and can be
    // written. Offset 36 is one past the end and raises a runtime error, which is why that write
    // is the script's last statement.
    AddScript(*controller, "Use", {},
              {"Dim record As Int64 = SoftDeclare_Framework_GetConstantPointer(\"ExtlibTest\", "
               "\"ExtlibTest_Record\")",
               "Dim wide As Int64 = 2",
               "SetProperty(\"call\", SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_Mixed\", 3, 1, "
               "wide, True))",
               "Dim view As Integer = MemoryBlock_NewMemoryBlockFromPtr(record + 4)",
               "SetProperty(\"size\", MemoryBlock_GetMemoryBlockSizeFromHash(view))",
               "SetProperty(\"first\", MemoryBlock_GetInt32Value(view, 0))",
               "MemoryBlock_SetInt32Value(view, 32, 99)",
               "SetProperty(\"constants\", MemoryBlock_NewMemoryBlockFromPtr("
               "SoftDeclare_Framework_GetConstantPointer(\"ExtlibTest\", \"ExtlibTest_Constants\")))",
               "UniqueIDIsCallbackParameterN = 3", "MemoryBlock_SetInt32Value(view, 36, 1)"});
    ConsoleCapture console;
    EXPECT_EQ(controller->CallInterfaceScript(std::string("Use"), std::span<const Value>()),
              DJController::kRuntimeError)
        << "past the variable's end";
    // The error comes last, so everything the script did before it stays done, and the results can
    // be read here.
    EXPECT_EQ(controller->GetProperty("call").integer, 77);
    EXPECT_EQ(controller->GetProperty("size").integer, 36);
    EXPECT_EQ(controller->GetProperty("first").integer, 1);
    EXPECT_EQ(controller->GetProperty("constants").integer, 0) << "read-only data gets no block";
    const auto* record =
        static_cast<const int32_t*>(extlibtest::LoadedSymbol(libraryOf["EXTA"], "ExtlibTest_Record"));
    // The whole variable: the count 4, then 1, then the Int64 2 as 2 and 0, then True as 1. The 99
    // written through the view stands in the last place, so the view is the library's own memory
    // and not a copy.
    EXPECT_EQ(std::vector<int32_t>(record, record + 10),
              (std::vector<int32_t>{4, 1, 2, 0, 1, 0, 0, 0, 0, 99}));
    EXPECT_EQ(controller->UniqueIDIsCallbackParameterN, 3);
}

TEST_F(ExternalLibraryControllerTest, ClaimsByUniqueIDIsCallbackParameterN) {
    auto controller = Make("EXTA");
    const uint32_t id = controller->GetUniqueID();
    // The number N is the zero-based position at which the controller expects its own ID. With
    // nine arguments 8 is the last valid position and 9 is past the end. A position the call
    // doesn't have claims nothing, and -1, tried first, claims nothing even if every argument is
    // the ID.
    const struct {
        int32_t n;
        std::vector<uint32_t> arguments;
        bool claimed;
    } cases[] = {
        {-1, {id}, false},
        {-1, {id, id, id}, false},
        {0, {id}, true},
        {0, {id, 1, 2}, true},
        {0, {1, id}, false},
        {1, {1, id}, true},
        {1, {id}, false},
        {2, {0, 0, id}, true},
        {8, std::vector<uint32_t>(9, id), true},
        {9, std::vector<uint32_t>(9, id), false},
        {0, {}, false},
        {0, {id + 1}, false},
    };
    for (const auto& c : cases) {
        controller->UniqueIDIsCallbackParameterN = c.n;
        EXPECT_EQ(controller->CallbackDataBelongsToMe(c.arguments), c.claimed)
            << c.n << " of " << c.arguments.size();
    }
}

TEST_F(ExternalLibraryControllerTest, ACallbackGoesToTheFirstClaimantInRegistryOrder) {
    auto first = Make("EXTA");
    auto second = Make("EXTB");
    for (auto* controller : {first.get(), second.get()}) {
        // The script appends to what it has seen, so the text shows how many events came and in
        // which order.
        AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(),
                  {"SetProperty(\"seen\", CStr(GetProperty(\"seen\")) + CStr(inParam1) + \",\" + "
                   "CStr(inParam2) + \";\")"});
        // Starting from empty text lets "no event yet" be compared as an empty string.
        controller->SetProperty("seen", StringValue(""));
    }
    // The first controller looks for its ID in the first parameter, the second in the second one.
    // For (a, b) both match and the first wins; for (7, b) only the second matches; in (b, a, 0)
    // each ID stands where the other controller looks, so nobody gets the call.
    first->UniqueIDIsCallbackParameterN = 0;
    second->UniqueIDIsCallbackParameterN = 1;
    const uint32_t a = first->GetUniqueID(), b = second->GetUniqueID();
    // The entry points are called directly here, the way the library would call them.
    ControllerCallbackWith2Parameters(a, b); // both claim: the first in the registry
    ControllerCallbackWith2Parameters(7, b);
    ControllerCallbackWith3Parameters(b, a, 0); // neither
    EXPECT_EQ(first->GetProperty("seen").Text(), "") << "never inline";
    DispatchCallbacks();
    EXPECT_EQ(first->GetProperty("seen").Text(), std::to_string(a) + "," + std::to_string(b) + ";");
    EXPECT_EQ(second->GetProperty("seen").Text(), "7," + std::to_string(b) + ";");

    // Once out of the dictionaries it is asked no more: the next claimant takes the call.
    first->RemoveFromDictionaries();
    // The same arguments as in the first call, now taken by the second controller: its text grows
    // by one event, while the first controller's stays as it was.
    ControllerCallbackWith2Parameters(a, b);
    DispatchCallbacks();
    EXPECT_EQ(first->GetProperty("seen").Text(), std::to_string(a) + "," + std::to_string(b) + ";");
    EXPECT_EQ(second->GetProperty("seen").Text(),
              "7," + std::to_string(b) + ";" + std::to_string(a) + "," + std::to_string(b) + ";");
}

TEST_F(ExternalLibraryControllerTest, CallbacksFromTheLibraryReachReceiveEventInOrder) {
    auto controller = Make("EXTA");
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(),
              {"SetProperty(\"seen\", CStr(GetProperty(\"seen\")) + CStr(inParam2) + \",\" + CStr(inParam3) "
               "+ \";\")"});
    // The marker -98763 hands the library the entry point for three parameters, which it keeps for
    // the two later calls. Both pass the controller's ID, which comes back as the first parameter,
    // the position claimed in the script's first line. One calls back twice before it returns, the
    // other fifty times from a thread of its own.
    AddScript(
        *controller, "Start", {},
        {"UniqueIDIsCallbackParameterN = 0",
         "SetProperty(\"kept\", SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_KeepCallback\", 2, "
         "-98763, 3))",
         "' Called back from inside this call: posted, not run inside this script.",
         "SetProperty(\"now\", SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_CallNow\", 2, "
         "GetUniqueID(), 2))",
         "SetProperty(\"thread\", SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_CallFromThread\", 2, "
         "GetUniqueID(), 50))"});
    controller->SetProperty("seen", StringValue(""));
    ASSERT_EQ(controller->CallInterfaceScript(std::string("Start"), std::span<const Value>()), 0);
    EXPECT_EQ(controller->GetProperty("now").integer, 2);
    EXPECT_EQ(controller->GetProperty("seen").Text(), "") << "nothing runs inside the script's call";
    EXPECT_EQ(controller->GetProperty("thread").integer, 0);
    // Each event adds its running number and the third parameter, 102, so the text begins
    // "0,102;1,102;". The two direct calls were queued before the thread was started, and so they
    // come first.
    std::string expected;
    for (int i = 0; i < 2; ++i)
        expected += std::to_string(i) + ",102;";
    for (int i = 0; i < 50; ++i)
        expected += std::to_string(i) + ",102;";
    // Delivered on this thread while the library's thread may still be calling (bounded, so
    // that a lost callback fails the test rather than hanging it).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Comparing lengths is enough to know when to stop waiting; the contents and their order are
    // checked at the end.
    while (controller->GetProperty("seen").Text().size() < expected.size() &&
           std::chrono::steady_clock::now() < deadline)
        DispatchCallbacks();
    // Joined only after the loop, so that events could be delivered while the thread was still
    // adding more. No library thread is left running when the test ends.
    EXPECT_EQ(controller->SoftDeclare_Framework("ExtlibTest", "ExtlibTest_JoinThread", 0, {}), 0);
    EXPECT_EQ(controller->GetProperty("seen").Text(), expected);
}

TEST_F(ExternalLibraryControllerTest, CallbacksBeforeAnyControllerAndAfterTheQuitBeganAreDropped) {
    // The queue belongs to the whole process and may hold events already, so the checks count from
    // here and not from zero.
    const size_t before = platform::tasks::MainEventQueue().pendingCount();
    ControllerCallbackWith1Parameter(1);
    EXPECT_EQ(platform::tasks::MainEventQueue().pendingCount(), before) << "no controller yet";

    // The subsystem brings its own registry, and the controller is made with that one instead of
    // the fixture's, because the quit is announced through the subsystem.
    DJControllerSubsystem subsystem;
    auto controller = std::make_shared<Controller>(subsystem.Registry());
    controller->SetUniqueID("EXTQ");
    controller->UniqueIDIsCallbackParameterN = 0;
    controller->AddToDictionaries();
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), {"SetProperty(\"seen\", inParam1)"});
    ControllerCallbackWith1Parameter(controller->GetUniqueID()); // queued before the quit began
    // Marks the start of the quit and works in two places: a call that comes in afterwards isn't
    // queued, so the count rises by one and not two, and the call already waiting is dropped when
    // its turn comes.
    subsystem.StopAllTimers();
    ControllerCallbackWith1Parameter(controller->GetUniqueID());
    EXPECT_EQ(platform::tasks::MainEventQueue().pendingCount(), before + 1);
    DispatchCallbacks();
    // Still nil after the dispatch, so the script never ran, not even for the earlier call.
    EXPECT_TRUE(controller->GetProperty("seen").kind == TypeKind::Nil);
}

TEST(ExternalLibraryControllerLoading, ABundleOfTheClassLoadsAndItsScriptsReachItsLibrary) {
    LoaderFolders folders;
    // Writes a complete bundle whose name and identity are the same text, then puts the library
    // into the finished folder. The script is passed in because it is all that sets the two
    // bundles apart.
    const auto bundle = [&](const std::string& identity, const std::string& initialise) {
        FixtureBundle fixture;
        fixture.className = "DJControllerWithExternalLibrary";
        fixture.identity = identity;
        fixture.name = identity;
        fixture.scripts = {{"Initialise", initialise}};
        const std::filesystem::path folder = folders.UserPlugIns() / (identity + ".plugin");
        WriteControllerBundle(folder, fixture);
        extlibtest::AddTestLibrary(folder);
    };
    // The script calls the library while it initialises, 5 + 2 * 7 = 19, so the library has to be
    // within reach at that early point.
    bundle("GOOD",
           "SetProperty(\"sum\", SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_Args2\", 2, 5, 7))\r"
           "Initialised = True");
    // The first equals sign assigns and the second compares. The function returns 0, so
    // Initialised becomes False: the initialisation fails without any runtime error.
    bundle("FAIL", "Initialised = SoftDeclare_Framework(\"ExtlibTest\", \"ExtlibTest_Args0\", 0) = 1");
    DJControllerSubsystem subsystem(folders.Folders());
    ConsoleCapture console;
    subsystem.LoadAllDJControllers();
    DJControllerRegistry& registry = subsystem.Registry();
    ASSERT_TRUE(registry.WithExternalLibraryControllers);
    // Loading alone puts both controllers in the list of their class; the failing one leaves it
    // only when it is initialised.
    EXPECT_EQ(registry.WithExternalLibraryControllers->Count(), 2u);
    EXPECT_TRUE(Texts(console).contains(
        QStringLiteral("--cccc-- Added a DJControllerWithExternalLibrary to the dictionary")));
    subsystem.InitialiseAllDJControllers();
    // FAIL is no longer active, so the first active key belongs to GOOD whichever of the two was
    // loaded first.
    DJController* good = registry.WithExternalLibraryControllers->Find(registry.Controllers->KeyAt(0));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->ControllerName.toStdString(), "GOOD");
    // The list hands out the base class, so the cast is what shows that the loader created the
    // class named in the bundle.
    EXPECT_NE(dynamic_cast<DJControllerWithExternalLibrary*>(good), nullptr);
    EXPECT_EQ(good->GetProperty("sum").integer, 19);
    EXPECT_EQ(registry.WithExternalLibraryControllers->Count(), 1u) << "a failed initialisation leaves";
    EXPECT_TRUE(Texts(console).contains(
        QStringLiteral("--cccc-- Removed a DJControllerWithExternalLibrary from the dictionary")));
}

} // namespace
