// Composing a bundle's script files into compiled scripts of their owner.
#include "ControllerFixture.h"

#include "controllers/InterfaceScriptCatalogue.h"
#include "controllers/ScriptLoading.h"
#include "core/ConsoleCapture.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <set>

using namespace controllertest;
using namespace platform::script;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Expected sources are spelled with a lone carriage return, because the composed text ends its
// lines that way and the tests compare it whole.
const std::string kCR = "\r";

class ScriptLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller is made for this registry, and `registry` is declared before `controller`
        // below, so the registry is destroyed after the test's own reference is gone.
        controller = MakeController(registry, "TEST", false);
        // The log lines about an added script end with this name, so the expected texts in the
        // logging tests depend on it.
        controller->ControllerName = QStringLiteral("Deck Pad");
        resources = temp.path() / "Resources";
        std::filesystem::create_directories(resources);
    }
    void WriteScript(const std::string& name, const std::string& body) const {
        WriteFile(resources / (name + ".ctlscript"), body);
    }
    // The SubclassCode folder with the fragments `class`/`script`_Before and _After.
    void WriteFragments(const std::string& className, const std::string& script, const std::string& before,
                        const std::string& after) {
        // The registry gets its fragments folder only here. A test that never calls this compiles
        // with no fragments, and each missing one then shows up as an empty line in the composed
        // source.
        registry.SubclassCodeFolderItem = temp.path() / "SubclassCode";
        WriteFile(*registry.SubclassCodeFolderItem / className / (script + "_Before.ctlscript"), before);
        WriteFile(*registry.SubclassCodeFolderItem / className / (script + "_After.ctlscript"), after);
    }
    // Passes the controller twice, first as the owner that receives the compiled script and then
    // as the controller it runs against. The timer test calls the loader directly because there
    // the two differ. Returns null when nothing could be compiled.
    std::shared_ptr<DJControllerScript> Compile(const std::string& name,
                                                const ScriptParameterList& parameters = {},
                                                const std::string& superClass = "DJController") {
        return ModDJControllers::LoadAndCompileScript(*controller, *controller, superClass, resources, name,
                                                      parameters);
    }

    TempDir temp;
    std::filesystem::path resources;
    DJControllerRegistry registry;
    std::shared_ptr<DJController> controller;
};

// A timer: it owns the scripts compiled for it, but they run against its controller.
class TimerOwner : public DJControllerObjectWithInterfaceScripts {
public:
    // Assigning by name means that a second script of the same name replaces the first.
    void AddInterfaceScript(const std::string& name, std::shared_ptr<DJControllerScript> script) override {
        scripts[name] = std::move(script);
    }
    void SetGenericCodeBefore(const std::string& text) override { before = text; }
    std::string GetGenericCodeBefore() const override { return before; }
    void SetGenericCodeAfter(const std::string& text) override { after = text; }
    std::string GetGenericCodeAfter() const override { return after; }

    std::map<std::string, std::shared_ptr<DJControllerScript>> scripts;
    std::string before, after;
};

// Type code 1 yields the Integer declaration and getter below, and code 0 the Boolean ones. The
// two constants must change together, since the prelude is compared as text.
const ScriptParameterList kCueLight = {{"inPlayer", 1}, {"inState", 0}};
const std::string kCueLightPrelude =
    "Dim inPlayer as Integer\rinPlayer = GetIntegerParameterValue(\"SetCueLight\", \"inPlayer\")\r"
    "Dim inState as Boolean\rinState = GetBooleanParameterValue(\"SetCueLight\", \"inState\")\r";

} // namespace

// Pins the table that the loader and the other tests walk. Positions matter as well as contents:
// entries 0, 20 and 39 are checked by name, so inserting a script in the middle breaks this test
// even if the counts are adjusted.
TEST(InterfaceScriptCatalogue, HoldsFortyScriptsFiveOfThemInputsInTheLoadersOrder) {
    const auto& catalogue = InterfaceScripts::Catalogue();
    ASSERT_EQ(catalogue.size(), 40U);
    std::set<std::string_view> names;
    int inputs = 0;
    for (const InterfaceScriptEntry& entry : catalogue) {
        names.insert(entry.name);
        inputs += entry.kind == InterfaceScriptKind::Input;
        // Only five codes occur in the catalogue, although the prelude knows 0 to 9. A new entry
        // with another code has to be allowed here first.
        for (const ScriptParameterDeclaration& parameter : entry.parameters)
            EXPECT_TRUE(parameter.typeCode == 0 || parameter.typeCode == 1 || parameter.typeCode == 2 ||
                        parameter.typeCode == 8 || parameter.typeCode == 9)
                << entry.name;
    }
    // The set drops duplicates, so 40 names from 40 entries means that no name occurs twice.
    EXPECT_EQ(names.size(), 40U);
    EXPECT_EQ(inputs, 5);
    EXPECT_EQ(catalogue.front().name, "Initialise");
    EXPECT_EQ(catalogue[20].name, "DrawTime");
    EXPECT_EQ(catalogue[20].parameters.size(), 8U);
    EXPECT_EQ(catalogue.back().name, "TempoSliderHasFinished");
    // This has to be an ASSERT, because the next lines dereference the result.
    ASSERT_NE(InterfaceScripts::Find("DrawTrack"), nullptr);
    EXPECT_EQ(InterfaceScripts::Find("DrawTrack")->parameters[7].name, "theTrackString");
    EXPECT_EQ(InterfaceScripts::Find("DrawTrack")->parameters[7].typeCode, 8);
    EXPECT_EQ(InterfaceScripts::Find("drawtrack"), nullptr); // names compare byte for byte
}

TEST(ScriptPrelude, DeclaresAndFetchesEachTypeCodeAndLeavesOthersOut) {
    const struct {
        int code;
        const char* type;
        const char* getter;
    } rows[] = {
        {0, "Boolean", "Boolean"}, {1, "Integer", "Integer"}, {2, "Double", "Double"},
        {3, "Int32", "Int32"},     {4, "UInt32", "UInt32"},   {5, "Int64", "Int64"},
        {6, "UInt64", "UInt64"},   {7, "Single", "Single"},   {8, "String", "String"},
        {9, "Variant", "Variant"},
    };
    // Code 1, for example, must give `Dim p as Integer`, a carriage return, `p =
    // GetIntegerParameterValue("S", "p")` and a final carriage return. The script's own name is
    // the getter's first argument.
    for (const auto& row : rows)
        EXPECT_EQ(ModDJControllers::ParameterPrelude("S", {{"p", row.code}}),
                  std::string("Dim p as ") + row.type + "\rp = Get" + row.getter +
                      "ParameterValue(\"S\", \"p\")\r");
    // A code outside 0 to 9 contributes nothing at all, not even the Dim line, so a body that uses
    // such a parameter finds no declaration from the prelude. The next line tries the nearest
    // values on both sides, -1 and 10.
    EXPECT_EQ(ModDJControllers::ParameterPrelude("S", {{"p", 12}}), "");
    EXPECT_EQ(ModDJControllers::ParameterPrelude("S", {{"p", -1}, {"q", 10}}), "");
}

// Fixes the order of the composed source: generic code, prelude, base fragment, class fragment,
// body, then class fragment, base fragment and generic code again. The halves mirror each other,
// so the base class wraps the derived one.
TEST_F(ScriptLoadingTest, ComposesPreludeFragmentsAndBodyWithSingleCarriageReturns) {
    const std::string body = "SetProperty(\"seen\", inState)";
    WriteScript("SetCueLight", body);
    // No fragments, no generic code: the prelude, two empty lines, the body, three more.
    auto script = Compile("SetCueLight", kCueLight);
    ASSERT_NE(script, nullptr);
    // The prelude already ends its last line. The two returns after it close the empty base and
    // class "before" fragments; of the three after the body, the first closes the body and the
    // others the two empty "after" fragments.
    EXPECT_EQ(script->Source(), kCueLightPrelude + kCR + kCR + body + kCR + kCR + kCR);

    WriteFragments("DJController", "SetCueLight", "' base before", "' base after");
    WriteFragments("DJControllerMIDI", "SetCueLight", "' MIDI before", "' MIDI after");
    // Generic code carries its own final return and is joined as it stands, unlike the fragments
    // and the body, which get one added.
    controller->SetGenericCodeBefore("' generic before\r");
    controller->SetGenericCodeAfter("' generic after\r");
    // Naming a derived class brings in both folders: the fragments of DJController and those of
    // DJControllerMIDI inside them.
    script = Compile("SetCueLight", kCueLight, "DJControllerMIDI");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Source(), "' generic before\r" + kCueLightPrelude + "' base before\r' MIDI before\r" +
                                    body + "\r' MIDI after\r' base after\r' generic after\r");
    // The base class's fragments once, with empty lines where a class's would stand.
    script = Compile("SetCueLight", kCueLight);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Source(), "' generic before\r" + kCueLightPrelude + "' base before\r\r" + body +
                                    "\r\r' base after\r' generic after\r");

    // The composed script reads its parameters when it runs.
    EXPECT_EQ(controller->CallInterfaceScript(std::string("SetCueLight"),
                                              std::vector<Value>{StringValue("inPlayer"),
                                                                 IntegerValue(TypeKind::Int32, 2),
                                                                 StringValue("inState"), BooleanValue(true)}),
              0);
    // The value travelled from the call's name and value pairs through the prelude's getter into
    // `inState`, and from there through the body into the property.
    EXPECT_TRUE(ToBoolean(controller->GetProperty("seen")));
}

TEST_F(ScriptLoadingTest, DeclaresParametersWithZeroValuesAndNoneForAScriptWithout) {
    WriteScript("SetCueLight", " ");
    // Code 12 is unknown, so `inPlayer` is left out of the declared parameters just as it is left
    // out of the prelude, and only `inState` remains. The body is a single space because an empty
    // file would not count as a script.
    auto script = Compile("SetCueLight", {{"inPlayer", 12}, {"inState", 0}});
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->Parameters.has_value());
    EXPECT_EQ(script->Parameters->size(), 1U);
    EXPECT_EQ(script->Parameters->at("inState").kind, TypeKind::Boolean);

    // Builds p0 to p9, one for each known code. Compiling them also proves that every prelude line
    // the codes produce is accepted by the compiler, which the text comparison alone cannot show.
    ScriptParameterList everyCode;
    for (int code = 0; code <= 9; ++code)
        everyCode.push_back({"p" + std::to_string(code), code});
    WriteScript("Typed", "' reads every parameter in the prelude");
    script = Compile("Typed", everyCode);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Parameters->size(), 10U);
    EXPECT_EQ(script->Parameters->at("p1").kind, TypeKind::Int32);
    EXPECT_EQ(script->Parameters->at("p8").kind, TypeKind::String);
    // A Variant has no type of its own to start from, so its zero value is Nil.
    EXPECT_EQ(script->Parameters->at("p9").kind, TypeKind::Nil);

    WriteScript("Initialise", "Initialised = True");
    script = Compile("Initialise");
    ASSERT_NE(script, nullptr);
    // A script without parameters has no dictionary at all, which callers must tell apart from an
    // empty one.
    EXPECT_FALSE(script->Parameters.has_value());
}

TEST_F(ScriptLoadingTest, OnlyANonEmptyRegularFileIsAScript) {
    WriteScript("Blank", " \t\r\n");
    EXPECT_NE(Compile("Blank"), nullptr); // white space is a script; only no bytes is none
    WriteScript("Empty", "");
    EXPECT_EQ(Compile("Empty"), nullptr);
    EXPECT_EQ(Compile("Missing"), nullptr);
    // A directory with the right name and extension exists as a path, so a bare existence check
    // would let it through.
    std::filesystem::create_directories(resources / "Folder.ctlscript");
    EXPECT_EQ(Compile("Folder"), nullptr);
    // One byte over the limit. Spaces alone compile, as "Blank" shows, so the size is the only
    // reason for the refusal.
    WriteScript("Huge", std::string(ModDJControllers::kMaxScriptBytes + 1, ' '));
    EXPECT_EQ(Compile("Huge"), nullptr);
    // A FIFO is never opened for reading: nothing waits for a writer.
    ASSERT_EQ(::mkfifo((resources / "Initialise.ctlscript").c_str(), 0600), 0);
    EXPECT_EQ(Compile("Initialise"), nullptr);
    // Only "Blank" was added; none of the refused names left an entry behind, not even a null one.
    EXPECT_EQ(controller->InterfaceScripts->size(), 1U);
}

TEST_F(ScriptLoadingTest, EveryCatalogueScriptCompilesWithItsDeclaredParameters) {
    for (const InterfaceScriptEntry& entry : InterfaceScripts::Catalogue())
        WriteScript(std::string(entry.name), "SetProperty(\"ran\", \"" + std::string(entry.name) + "\")");
    for (const InterfaceScriptEntry& entry : InterfaceScripts::Catalogue())
        EXPECT_NE(Compile(std::string(entry.name), entry.parameters), nullptr) << entry.name;
    // Forty distinct names give forty entries, so no script overwrote another.
    EXPECT_EQ(controller->InterfaceScripts->size(), 40U);
    EXPECT_EQ(controller->CallInterfaceScript(
                  std::string("DrawBPM"),
                  std::vector<Value>{StringValue("inPlayer"), IntegerValue(TypeKind::Int32, 1),
                                     StringValue("inBPM"), RealValue(TypeKind::Double, 120.0),
                                     StringValue("inShiftedBPM"), RealValue(TypeKind::Double, 121.5)}),
              0);
    // Each body stores its own name, so this shows that the call reached DrawBPM and not some
    // other entry.
    EXPECT_EQ(ToText(controller->GetProperty("ran")), "DrawBPM");
}

TEST_F(ScriptLoadingTest, AFailedCompileKeepsTheOwnersScriptAndIsListedOnlyWithTheDebugSwitch) {
    WriteScript("SetPlayLight", "' fine");
    // Kept so that the later checks can compare pointers: the owner must still hold this very
    // object, not an equal recompiled one.
    const auto first = Compile("SetPlayLight");
    ASSERT_NE(first, nullptr);
    WriteScript("SetPlayLight", "this is not a statement(");
    {
        // The inner scope ends this capture before the next one starts, since only one may hold
        // the console at a time.
        ConsoleCapture console;
        EXPECT_EQ(Compile("SetPlayLight"), nullptr);
        // Without the switch even a failure is silent; the null result is the caller's only sign
        // of it.
        EXPECT_TRUE(console.Lines().isEmpty());
    }
    EXPECT_EQ(controller->InterfaceScripts->at("SetPlayLight"), first);

    controller->ControllerWriteDebugMessages = true;
    ConsoleCapture console;
    EXPECT_EQ(Compile("SetPlayLight"), nullptr);
    const QStringList log = Texts(console);
    ASSERT_GE(log.size(), 5);
    // Loading and compiling are separate steps, so the source is reported as loaded even though
    // compiling it fails next.
    EXPECT_EQ(log[0], QStringLiteral("--cccc-- Loaded all source code for SetPlayLight"));
    EXPECT_EQ(log[1], QStringLiteral("--cccc-- Error compiling script \"SetPlayLight\""));
    // Two empty fragment lines come before the body.
    EXPECT_EQ(log[2], QStringLiteral("Line 00000      :  "));
    // Line numbers start at 0. The empty lines are 0 and 1 and the body is 2, which lands at entry
    // 4 after the two heading entries; the arrows mark the failing line.
    EXPECT_EQ(log[4], QStringLiteral("Line 00002 >>>>>:  this is not a statement("));
    EXPECT_TRUE(log[5].startsWith(QStringLiteral("Line 00002 Error:  "))) << log[5].toStdString();
    EXPECT_EQ(controller->InterfaceScripts->at("SetPlayLight"), first);
}

TEST_F(ScriptLoadingTest, LogsEachStepOfASuccessfulCompileOnlyWithTheDebugSwitch) {
    WriteScript("ClearTime", "' fine");
    {
        ConsoleCapture console;
        ASSERT_NE(Compile("ClearTime", {{"inPlayer", 1}}), nullptr);
        EXPECT_TRUE(console.Lines().isEmpty());
    }
    controller->ControllerWriteDebugMessages = true;
    ConsoleCapture console;
    ASSERT_NE(Compile("ClearTime", {{"inPlayer", 1}}), nullptr);
    // The whole list is compared, so an extra or reordered message fails the test too.
    EXPECT_EQ(Texts(console),
              QStringList({QStringLiteral("--cccc-- Loaded all source code for ClearTime"),
                           QStringLiteral("--cccc-- Precompiled script ClearTime successfully"),
                           QStringLiteral("--cccc-- Added script ClearTime to controller Deck Pad")}));
}

TEST_F(ScriptLoadingTest, ATimersScriptGoesToTheTimerAndRunsAgainstItsController) {
    TimerOwner timer;
    // Generic code is taken from the owner, here the timer, and so opens the composed source
    // checked below.
    timer.SetGenericCodeBefore("' timer code\r");
    WriteScript("Action", "SetProperty(\"fired\", True)");
    controller->ControllerWriteDebugMessages = true;
    ConsoleCapture console;
    const auto script =
        ModDJControllers::LoadAndCompileScript(timer, *controller, "DJController", resources, "Action", {});
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(timer.scripts.at("Action"), script);
    // The controller does not even get a dictionary: nothing of a timer's script is registered
    // with it.
    EXPECT_FALSE(controller->InterfaceScripts.has_value());
    EXPECT_EQ(script->Source(), "' timer code\r\r\rSetProperty(\"fired\", True)\r\r\r");
    // Run directly, because the controller cannot find this script by name. SetProperty in the
    // body still acts on the controller.
    EXPECT_TRUE(script->Run());
    EXPECT_TRUE(ToBoolean(controller->GetProperty("fired")));
    // The message names the controller even though the timer is what received the script.
    EXPECT_EQ(Texts(console).last(), QStringLiteral("--cccc-- Added script Action to controller Deck Pad"));
}
