// Running a controller's scripts by name, on input and for held buttons, and the parameters
// the scripts read.
#include "ControllerFixture.h"

#include "core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace controllertest;
using namespace platform::script;

// Turns mixed values in braces into the flat list CallInterfaceScript takes: name, value, name,
// value.
QVariantList Args(std::initializer_list<QVariant> values) {
    return QVariantList(values);
}

// One call and what must follow from it. The result and ran are separate because a script that
// fails part way, with -5, has still run.
struct CallCase {
    const char* script;
    QVariantList values;
    // 0 for a finished run, -1 for no such script, -2 for a wrong number of values, -3 for an
    // undeclared name, -5 for a run-time error.
    int result;
    QString line; // empty: nothing logged
    bool ran;
};

TEST(CallInterfaceScript, CountsAndNamesTheValues) {
    const QString wrong =
        QStringLiteral("--cccc-- kCallInterfaceScriptErr_WrongNumberOfParametersError: got ");
    const QString player = QStringLiteral("inPlayer");
    // An empty list is accepted whatever the script declares. Otherwise the pairs must match the
    // declared parameters, and the count is checked before the names: None given inPlayer and 1
    // gets -2, not -3. A single value makes 0 pairs, which suits None but not Two. A repeated name
    // counts twice, so One sees 2 pairs.
    const CallCase cases[] = {
        {"Missing", {}, -1, {}, false},
        {"Two", {}, 0, {}, true},
        {"Two", Args({player}), -2, wrong + QStringLiteral("0, expected 2"), false},
        {"Two", Args({player, 2}), -2, wrong + QStringLiteral("1 pairs, expected 2"), false},
        {"Two", Args({player, 2, QStringLiteral("inState")}), -2, wrong + QStringLiteral("2"), false},
        {"Two", Args({player, 2, QStringLiteral("inState"), true}), 0, {}, true},
        {"Two", Args({player, 2, QStringLiteral("inStat"), true}), -3,
         QStringLiteral(
             "--cccc-- kCallInterfaceScriptErr_ParameterError: couldn't find a parameter called inStat"),
         false},
        {"None", Args({player}), 0, {}, true},
        {"None", Args({player, 1}), -2, wrong + QStringLiteral("1 pairs, expected 0"), false},
        {"One", Args({player, 1, player, 2}), -2, wrong + QStringLiteral("2 pairs, expected 1"), false},
        {"Fails", {}, -5, {}, true},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " with " + std::to_string(c.values.size()) + " values");
        // A new controller for each case, because parameter values and the "ran" property would
        // otherwise carry over from the case before.
        DJControllerRegistry registry;
        auto controller = MakeController(registry);
        const Parameters two = {{"inPlayer", TypeKind::Int32}, {"inState", TypeKind::Boolean}};
        AddScript(*controller, "Two", two, {"SetProperty(\"ran\", True)"});
        AddScript(*controller, "None", {}, {"SetProperty(\"ran\", True)"});
        AddScript(*controller, "One", {{"inPlayer", TypeKind::Int32}}, {"SetProperty(\"ran\", True)"});
        // z starts at 0, so the integer division fails, but after "ran" was set. This gives the
        // row with -5 and ran true.
        AddScript(*controller, "Fails", {}, {"SetProperty(\"ran\", True)", "Dim z As Integer", "z = 1 \\ z"});
        ConsoleCapture console;
        EXPECT_EQ(controller->CallInterfaceScript(QString::fromLatin1(c.script), c.values), c.result);
        EXPECT_EQ(Texts(console), c.line.isEmpty() ? QStringList() : QStringList{c.line});
        // A property that was not set has another kind than Boolean, so the kind alone tells
        // whether the script's first statement ran.
        EXPECT_EQ(controller->GetProperty("ran").kind == TypeKind::Boolean, c.ran);
    }
}

TEST(CallInterfaceScript, KeepsValuesBetweenCallsAndPairsStoredBeforeAnUndeclaredName) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Writes both parameters into one text, so a single comparison shows what each holds.
    AddScript(*controller, "SetLight", {{"inPlayer", TypeKind::Int32}, {"inState", TypeKind::Boolean}},
              {"SetProperty(\"seen\", Str(inPlayer) + CStr(inState))"});
    const QString player = QStringLiteral("inPlayer");
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("SetLight"), {}), 0);
    // Before any value is passed, the parameters hold the defaults of their types, 0 and False.
    EXPECT_EQ(controller->GetProperty("seen").Text(), "0False");
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("SetLight"),
                                              {player, 3, QStringLiteral("inState"), true}),
              0);
    // Pairs are stored one by one as they are read. 4 is already in inPlayer when "typo" is
    // refused, and it is not taken back, though the script does not run.
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("SetLight"),
                                              {player, 4, QStringLiteral("typo"), false}),
              -3);
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("SetLight"), {}), 0);
    // 4 comes from the refused call and True from the successful call before it.
    EXPECT_EQ(controller->GetProperty("seen").Text(), "4True");
}

TEST(CallInterfaceScript, AFailedRunIsForgottenByTheNextCall) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    AddScript(*controller, "Divide", {{"inBy", TypeKind::Int32}}, {"SetProperty(\"q\", 12 \\ inBy)"});
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Divide"), {QStringLiteral("inBy"), 0}), -5);
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Divide"), {QStringLiteral("inBy"), 4}), 0);
    EXPECT_EQ(controller->GetProperty("q").integer, 3);
}

TEST(CallInterfaceScript, AScriptCallingItselfGetsMinusFiveAndTheProgramGoesOn) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // The script calls itself first and reads inPlayer afterwards, so a nested call that stored
    // its 2 before being refused would show up in "player".
    AddScript(*controller, "DrawTime", {{"inPlayer", TypeKind::Int32}},
              {"SetProperty(\"again\", CallInterfaceScript(\"DrawTime\", \"inPlayer\", 2))",
               "SetProperty(\"player\", inPlayer)"});
    ConsoleCapture console;
    // The outer call still answers 0: the refusal is a plain value to the script, not an error
    // that ends its run.
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("DrawTime"), {QStringLiteral("inPlayer"), 1}),
              0);
    EXPECT_EQ(controller->GetProperty("again").integer, -5);
    EXPECT_EQ(controller->GetProperty("player").integer, 1); // the running call's value was not overwritten
    EXPECT_EQ(Texts(console),
              QStringList{QStringLiteral("--!!!!-- CallInterfaceScript(DrawTime) was called while "
                                         "the script was running: not run again")});
}

TEST(ReceiveEvent, CarriesOverValuesAndStoresThemPastTheNinth) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Reads the first three parameters directly and the twelfth by its name. Until a twelfth value
    // has been stored, that part of the text is empty.
    AddScript(
        *controller, "ReceiveEvent", ReceiveEventParameters(),
        {"SetProperty(\"seen\", CStr(inParam1) + \",\" + CStr(inParam2) + \",\" + CStr(inParam3) + \",\" + "
         "CStr(GetVariantParameterValue(\"ReceiveEvent\", \"inParam12\")))"});
    auto event = [](std::initializer_list<int> values) {
        std::vector<Value> converted;
        for (int v : values)
            converted.push_back(IntegerValue(TypeKind::Int32, v));
        return converted;
    };
    controller->ReceiveEvent(event({1, 2, 3}));
    EXPECT_EQ(controller->GetProperty("seen").Text(), "1,2,3,");
    // A shorter event overwrites just the parameters it has values for, so the 3 of the event
    // before stays.
    controller->ReceiveEvent(event({5, 6}));
    EXPECT_EQ(controller->GetProperty("seen").Text(), "5,6,3,");
    controller->ReceiveEvent({});
    EXPECT_EQ(controller->GetProperty("seen").Text(), "5,6,3,");
    // Twelve values: those past the ninth are stored as well, and the last can be read as
    // inParam12.
    controller->ReceiveEvent(event({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(controller->GetProperty("seen").Text(), "1,2,3,12");
    // The array form stores its values in the same parameters, and the 12 from the previous event
    // stays.
    controller->ReceiveEventArray({7, 8, 9});
    EXPECT_EQ(controller->GetProperty("seen").Text(), "7,8,9,12");
}

TEST(ReceiveEvent, WithoutAScriptNothingHappensAndItsHandlesAreReleased) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int32_t handle = controller->MemoryBlock_NewMemoryBlock(4);
    ConsoleCapture console;
    // The second argument lists the handles the event gives up. They are released even when no
    // script runs, or each unheard event would leave its block live.
    controller->ReceiveEvent({IntegerValue(TypeKind::Int32, 1)}, {handle});
    EXPECT_TRUE(Texts(console).isEmpty());
    EXPECT_EQ(controller->ScriptMemoryBlocks->State(handle),
              ScriptMemoryBlockRegistry::HandleState::Released);
}

TEST(ReceiveEvent, AnEventDuringItsOwnRunRunsAfterItInOrderWithItsHandlesLive) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // The first event sends two more from inside its run (as a popup's event loop would); each
    // run appends its value and the first byte of the block its handle names.
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(),
              {"Dim seen As String = CStr(GetProperty(\"seen\"))", "Dim handle As Integer = inParam2",
               "seen = seen + CStr(inParam1) + \":\" + Str(MemoryBlock_GetByte(handle, 0)) + \" \"",
               "SetProperty(\"seen\", seen)", "If inParam1 = 1 Then",
               "  ReceiveEvent(2, GetProperty(\"h2\"))", "  ReceiveEvent(3, GetProperty(\"h3\"))",
               "  SetProperty(\"seen\", CStr(GetProperty(\"seen\")) + \"end1 \")", "End If"});
    // Slot 0 stays unused so that handles[k] belongs to event k. Its block holds the single byte
    // 10 * k, which shows whose block a run has read.
    int32_t handles[4] = {};
    for (int k = 1; k <= 3; ++k) {
        handles[k] = controller->MemoryBlock_NewMemoryBlock(1);
        controller->MemoryBlock_Write(handles[k], 0, 1, uint64_t(10 * k), "test");
    }
    // The script's text is fixed before the handles are known, so it fetches them from properties.
    controller->SetProperty("h2", IntegerValue(TypeKind::Int32, handles[2]));
    controller->SetProperty("h3", IntegerValue(TypeKind::Int32, handles[3]));
    controller->SetProperty("seen", StringValue(""));
    // The handle is passed twice: as the second value, for the script to read, and in the list of
    // handles to release after the run.
    controller->ReceiveEvent({IntegerValue(TypeKind::Int32, 1), IntegerValue(TypeKind::Int32, handles[1])},
                             {handles[1]});
    // "end1" stands before "2:20", so the two nested events waited until the first run was over.
    // Had they run at once, the text would be 1:10 2:20 3:30 end1.
    EXPECT_EQ(controller->GetProperty("seen").Text(), "1:10 end1 2:20 3:30 ");
    EXPECT_EQ(controller->ScriptMemoryBlocks->State(handles[1]),
              ScriptMemoryBlockRegistry::HandleState::Released);
    // The script passed this handle as an ordinary value and not in a release list, so its block
    // outlives the event.
    EXPECT_EQ(controller->ScriptMemoryBlocks->State(handles[2]),
              ScriptMemoryBlockRegistry::HandleState::Live);
}

TEST(ReceiveEvent, QueuesAtMost256EventsAndCountsTheDroppedOnes) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Event 0 alone enters the loop. The events it sends carry 1 to 300, so their runs count
    // themselves and send nothing more.
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(),
              {"SetProperty(\"runs\", CDbl(GetProperty(\"runs\")) + 1)", "If inParam1 = 0 Then",
               "  Dim k As Integer", "  For k = 1 To 300", "    ReceiveEvent(k)", "  Next", "End If"});
    controller->SetProperty("runs", RealValue(TypeKind::Double, 0));
    ConsoleCapture console;
    controller->ReceiveEvent({IntegerValue(TypeKind::Int32, 0)});
    // The first run and the 256 queued ones make 257. The other 300 - 256 = 44 events are dropped.
    EXPECT_EQ(controller->GetProperty("runs").real, 257.0);
    EXPECT_EQ(controller->DroppedEvents(), 44);
    // Each dropped event writes its own line with the running total, so the last line says 44.
    EXPECT_EQ(Texts(console).size(), 44);
    EXPECT_EQ(
        Texts(console).last(),
        QStringLiteral(
            "--!!!!-- ReceiveEvent dropped an event that arrived while its script was running (44 dropped)"));
}

TEST(ReceiveEvent, ARunTimeErrorGoesToTheInfoHookOnly) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), {"Dim z As Integer", "z = 1 \\ z"});
    ConsoleCapture console;
    controller->ReceiveEvent({});
    // This call gives its caller no result to check, so the error is read from the script object.
    // The code is the same -5 that CallInterfaceScript answers.
    EXPECT_EQ(controller->ReceiveEventScript->LastRuntimeError, -5);
    EXPECT_TRUE(Texts(console).isEmpty());
}

TEST(ButtonIsDown, BuiltInTableWithoutScripts) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const Value seven = IntegerValue(TypeKind::Int32, 7);
    EXPECT_FALSE(controller->ButtonIsDown(seven));
    controller->SetButtonIsDown(seven, true);
    EXPECT_TRUE(controller->ButtonIsDown(seven));
    // Element IDs are matched by numeric value across number kinds, so 7.0 finds 7, while the text
    // "7" does not.
    EXPECT_TRUE(controller->ButtonIsDown(RealValue(TypeKind::Double, 7.0))); // the same element
    EXPECT_FALSE(controller->ButtonIsDown(IntegerValue(TypeKind::Int32, 8)));
    EXPECT_FALSE(controller->ButtonIsDown(StringValue("7")));
    controller->SetButtonIsDown(seven, false);
    EXPECT_FALSE(controller->ButtonIsDown(seven));
    // Letting go of a button keeps its entry and marks it as up. The questions about 8 and "7"
    // added no entries.
    EXPECT_EQ(controller->CurrentlyPressedButtons->size(), 1u);
}

TEST(ButtonIsDown, TheBundlesScriptsAnswerAndReEntryAnswersFalse) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Stores the state first, then asks the getter, then assigns to ButtonIsDown, which would
    // start this same script again. That last step has to be ignored.
    AddScript(*controller, "ButtonIsDownSetter",
              {{"inElementID", TypeKind::Variant}, {"inValue", TypeKind::Boolean}},
              {"SetProperty(\"b\" + CStr(inElementID), inValue)",
               "SetProperty(\"nested\", ButtonIsDown(inElementID))", "ButtonIsDown(inElementID) = True"});
    // Answers through its outValue parameter. It also asks ButtonIsDown about the same element
    // from inside its own run, and tries to set a parameter it did not declare.
    AddScript(*controller, "ButtonIsDownGetter",
              {{"inElementID", TypeKind::Variant}, {"outValue", TypeKind::Boolean}},
              {"Dim held As Variant = GetProperty(\"b\" + CStr(inElementID))",
               "SetProperty(\"inner\", ButtonIsDown(inElementID))", "If held Is Nil Then Return",
               "SetVariantParameterValue(\"ButtonIsDownGetter\", \"outValue\", held)",
               "SetVariantParameterValue(\"ButtonIsDownGetter\", \"undeclared\", held)"});
    const Value five = IntegerValue(TypeKind::Int32, 5);
    controller->SetButtonIsDown(five, true);
    EXPECT_TRUE(controller->ButtonIsDown(five));
    EXPECT_FALSE(controller->GetProperty("inner").integer); // the getter re-entered answered False
    // Setting an undeclared parameter must not create it.
    EXPECT_EQ(controller->ButtonIsDownGetterScript->Parameters->count("undeclared"), 0u);
    // The guard against re-entry applies to each script separately: the getter runs inside the
    // setter, and finds the True that was stored just before.
    EXPECT_TRUE(controller->GetProperty("nested").integer); // the setter's script may ask the getter
    EXPECT_EQ(controller->GetProperty("b5").integer, 1);    // the re-entered setter stored nothing
    // With the scripts in place the built-in table is not written at all.
    EXPECT_EQ(controller->CurrentlyPressedButtons->size(), 0u);
    // The stored False is not Nil, so the getter goes on to overwrite outValue, which still held
    // True from the earlier question.
    controller->SetButtonIsDown(five, false);
    EXPECT_FALSE(controller->ButtonIsDown(five));
}

TEST(ParameterGetters, DefaultsConversionsAndNilObjectCases) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // No interface script at all: every getter ends the calling run with the nil-object error.
    EXPECT_THROW(controller->GetParameterValue("DrawBPM", "inBPM", TypeKind::Double), NilObjectException);
    // Once the controller has any interface script, asking about a missing one gives a default
    // instead of the error.
    AddScript(*controller, "DrawBPM", {{"inBPM", TypeKind::Double}}, {"SetProperty(\"bpm\", inBPM)"});
    AddScript(*controller, "NoParameters", {}, {"Dim x As Integer"});
    // The value stays in the parameter after the run, and the rows that follow read it from there.
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("DrawBPM"), {QStringLiteral("inBPM"), 128.5}),
              0);
    EXPECT_EQ(controller->GetProperty("bpm").real, 128.5);

    struct Row {
        const char* script;
        const char* parameter;
        TypeKind type;
        const char* expectedText;
    };
    // A missing script or parameter gives the zero value of the type asked for: 0, an empty text
    // or False. A stored value is converted to that type, so 128.5 reads as 128 for the integer
    // types and as True for Boolean.
    const Row rows[] = {
        {"Missing", "inBPM", TypeKind::Int32, "0"},         {"DrawBPM", "inOther", TypeKind::String, ""},
        {"DrawBPM", "inOther", TypeKind::Boolean, "False"}, {"DrawBPM", "inBPM", TypeKind::Int32, "128"},
        {"DrawBPM", "inBPM", TypeKind::String, "128.5"},    {"DrawBPM", "inBPM", TypeKind::Single, "128.5"},
        {"DrawBPM", "inBPM", TypeKind::UInt64, "128"},      {"DrawBPM", "inBPM", TypeKind::Boolean, "True"},
        {"Missing", "inBPM", TypeKind::Double, "0"},
    };
    for (const Row& row : rows) {
        const Value value = controller->GetParameterValue(row.script, row.parameter, row.type);
        // The kind is checked as well because the text alone would not tell an Int32 0 from a
        // Double 0.
        EXPECT_EQ(value.kind, row.type) << row.script << "." << row.parameter;
        EXPECT_EQ(ToText(value), row.expectedText) << row.script << "." << row.parameter;
    }
    // The variant getter has no type to take a default from, so it answers Nil.
    EXPECT_EQ(controller->GetVariantParameterValue("Missing", "inBPM").kind, TypeKind::Nil);
    // A script that exists but declares no parameters raises the error, unlike a script that does
    // not exist.
    EXPECT_THROW(controller->GetParameterValue("NoParameters", "x", TypeKind::Int32), NilObjectException);

    // Through a script: the nil-object error ends its run.
    AddScript(*controller, "Reads", {},
              {"Dim x As Integer = GetIntegerParameterValue(\"NoParameters\", \"x\")"});
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Reads"), {}), -5);
}

} // namespace
