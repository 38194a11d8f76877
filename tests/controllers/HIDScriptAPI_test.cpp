// The HID controller's calls for its scripts, called through its binding table by name as a
// script calls them: elements by cookie, long values and reports from memory blocks.
#include "HIDControllerFixture.h"

#include "controllers/ControllerInterface.h"
#include "core/ConsoleCapture.h"
#include "core/Exceptions.h"
#include "hid/HidTypes.h"

using namespace controllertest;
using namespace platform::script;

namespace {

// The second LED. Its cookie is one past the first LED's, and its value travels one byte further
// on in the report: index 2, since index 0 holds the report ID and index 1 the first LED.
constexpr int32_t kLed2 = kFirstLedCookie + 1;
// A cookie no element of the test device has, so looking it up fails.
constexpr int32_t kAbsent = 999;

Value Int(int64_t value) {
    return IntegerValue(TypeKind::Int32, value);
}

// Gives each test a fake device already attached and a controller already initialised on it. Calls
// go in by name through Call, memory blocks are prepared with Block, and what the controller sent
// is read back from device_. A test therefore covers the binding row and the conversion of the
// answer as well as the method behind them.
class HIDScriptAPITest : public HIDControllerTest {
protected:
    void SetUp() override {
        HIDControllerTest::SetUp();
        // The device has to be attached before Initialise runs, because Initialise returns false
        // when no matching device is there. The fatal assertion in SetUp then keeps the test body
        // from running on a controller without a device.
        device_ = backend_->AddDevice(hidtest::DJControllerInfo());
        controller_ = MakeHID("PADS");
        ASSERT_TRUE(controller_->Initialise());
    }
    // The call of that name, as a script makes it; its answer as text ("" for none).
    std::string Call(const std::string& name, std::vector<Value> arguments) {
        const ControllerInterface& table = controller_->Interface();
        const auto rows = table.Bindings().FindOperations(name, false);
        // One row exactly: a missing name and an overloaded one both fail here. The expectation
        // does not stop the function, so the empty check after it is what keeps rows[0] from
        // reading past an empty list.
        EXPECT_EQ(rows.size(), 1u) << name;
        if (rows.empty())
            return "(unbound)";
        // Numbers come back as decimal text and booleans as True or False. An empty text answer
        // and no answer at all both give "", so a test cannot tell those two apart.
        return ToText(table.Call(*controller_, rows[0]->id, arguments));
    }
    // Makes a block exactly as long as the bytes and fills it one byte at a time, byte i at offset
    // i. The block stays live until the test releases its handle.
    int32_t Block(std::vector<uint8_t> bytes) {
        const int32_t handle = controller_->MemoryBlock_NewMemoryBlock(int64_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            controller_->MemoryBlock_Write(handle, int64_t(i), 1, bytes[i], "test");
        return handle;
    }

    std::shared_ptr<platform::hid::FakeHidDevice> device_;
    std::shared_ptr<DJControllerHID> controller_;
};

} // namespace

TEST_F(HIDScriptAPITest, AnAbsentCookieGivesEachCallsFixedAnswerAndLine) {
    // A live block of ample size, so the two long value rows fail on the cookie and not on the
    // block, which is looked up first.
    const int32_t block = Block(std::vector<uint8_t>(64, 1));
    // The fixed answer follows the kind of result: -1 for numbers, empty for text and for calls
    // without a result, False for HIDElement_Exists. The long value calls have a longer line
    // because they look up two things and must say which one was absent.
    const struct {
        const char* name;
        std::vector<Value> arguments;
        std::string answer;
        const char* ending; // of the log line after the name; none for nullptr
    } cases[] = {
        {"HIDElement_TransactionAddThisElement", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_TransactionClear", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_TransactionCommit", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_TransactionSetValue", {Int(kAbsent), Int(5)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_SetValue", {Int(kAbsent), Int(5)}, "", " has a KeyNotFoundException"},
        {"HIDElement_GetValue", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ElementHasANullState", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ElementHasAPreferredState", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ElementWrapsAround", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ExponentForUnits", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_HIDUsage", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_HIDUsagePage", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_MaxValuePossible", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_MinValuePossible", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_Name", {Int(kAbsent)}, "", " has a KeyNotFoundException"},
        {"HIDElement_ReportsAreRelativeToLastReport", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ScaledMaxValuePossible", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_ScaledMinValuePossible", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_SizeOfDataInBits", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_Type", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_TypeAsString", {Int(kAbsent)}, "", " has a KeyNotFoundException"},
        {"HIDElement_UnitsValueIsReportedIn", {Int(kAbsent)}, "-1", " has a KeyNotFoundException"},
        {"HIDElement_UsageAsString", {Int(kAbsent)}, "", " has a KeyNotFoundException"},
        {"HIDElement_ValuesAreNonLinearToElementMovement",
         {Int(kAbsent)},
         "-1",
         " has a KeyNotFoundException"},
        {"HIDElement_Exists", {Int(kAbsent)}, "False", nullptr},
        {"HIDElement_SetLongValue",
         {Int(kAbsent), Int(4), Int(block)},
         "-1",
         " has a KeyNotFoundException finding the HIDElement"},
        {"HIDElement_TransactionSetLongValue",
         {Int(kAbsent), Int(4), Int(block)},
         "-1",
         " has a KeyNotFoundException finding the HIDElement"},
    };
    // The flag decides whether a line is written and must not change the answer, so every row runs
    // both ways.
    for (bool debug : {true, false}) {
        controller_->ControllerWriteDebugMessages = debug;
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + (debug ? " debugging" : " quiet"));
            // A new capture for each row, opened before the call, so that the lines compared
            // belong to this call alone.
            ConsoleCapture console;
            EXPECT_EQ(Call(row.name, row.arguments), row.answer);
            QStringList lines;
            // HIDElement_Exists has no ending: an absent cookie is an ordinary answer there, so
            // nothing is logged even when debugging.
            if (debug && row.ending)
                lines << QStringLiteral("--hhhh-- ") + row.name + row.ending;
            EXPECT_EQ(Texts(console), lines);
        }
    }
    // The rows that set values ran too, and none of them may have reached the device.
    EXPECT_TRUE(device_->OutputReports().empty());
}

TEST_F(HIDScriptAPITest, AKnownCookieAnswersWhatItsElementSays) {
    // Relative reports answer 1 or 0 and not True or False, which leaves -1 free for an absent
    // cookie. The display's 512 bits are 64 bytes, the block size used for it in the long value
    // test.
    const struct {
        const char* name;
        int32_t cookie;
        std::string answer;
    } cases[] = {
        {"HIDElement_Exists", kLed2, "True"},
        {"HIDElement_Type", kLed2, "129"},
        {"HIDElement_Type", kButton1Cookie, "2"},
        {"HIDElement_HIDUsagePage", kLed2, std::to_string(0xFF00)},
        {"HIDElement_HIDUsage", kLed2, std::to_string(0x41)},
        {"HIDElement_MinValuePossible", kJog1Cookie, "-127"},
        {"HIDElement_MaxValuePossible", kFader1Cookie, "4095"},
        {"HIDElement_SizeOfDataInBits", kDisplayCookie, "512"},
        {"HIDElement_ReportsAreRelativeToLastReport", kJog1Cookie, "1"},
        {"HIDElement_ReportsAreRelativeToLastReport", kFader1Cookie, "0"},
        {"HIDElement_GetValue", kButton1Cookie, "0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.cookie));
        EXPECT_EQ(Call(row.name, {Int(row.cookie)}), row.answer);
    }
    // These two are compared with the element's own text, so the test checks that the call passes
    // it through and does not fix the wording.
    const HIDElement& led = controller_->myHIDElements->at(kLed2);
    EXPECT_EQ(Call("HIDElement_TypeAsString", {Int(kLed2)}), led.TypeAsString().toStdString());
    EXPECT_EQ(Call("HIDElement_UsageAsString", {Int(kLed2)}), led.UsageAsString().toStdString());

    // Outside a transaction a value is sent at once, with no commit.
    EXPECT_EQ(Call("HIDElement_SetValue", {Int(kLed2), Int(9)}), "");
    // The LED report is 33 bytes, report ID 2 and then 32 data bytes. The whole report goes out
    // even though one LED changed, with 0 for the others.
    std::vector<uint8_t> lit(33, 0);
    lit[0] = 2;
    lit[2] = 9;
    EXPECT_EQ(device_->OutputReports(), std::vector<std::vector<uint8_t>>{lit});
    EXPECT_EQ(Call("HIDElement_GetValue", {Int(kLed2)}), "9");
}

TEST_F(HIDScriptAPITest, TheTransactionIsTheDevicesWhicheverOfItsCookiesNamesIt) {
    EXPECT_EQ(Call("HIDElement_TransactionAddThisElement", {Int(kLed2)}), "0");
    EXPECT_EQ(Call("HIDElement_TransactionSetValue", {Int(kLed2), Int(5)}), "0");
    // The value was set through the LED's cookie but is committed through a button's. The cookie
    // serves to find the device, and the transaction belongs to the device.
    EXPECT_EQ(Call("HIDElement_TransactionCommit", {Int(kButton1Cookie)}), "0");
    std::vector<uint8_t> lit(33, 0);
    lit[0] = 2;
    lit[2] = 5;
    EXPECT_EQ(device_->OutputReports(), std::vector<std::vector<uint8_t>>{lit});

    // The LED is not added again after the commit, and setting its value still answers 0.
    EXPECT_EQ(Call("HIDElement_TransactionSetValue", {Int(kLed2), Int(7)}), "0");
    EXPECT_EQ(Call("HIDElement_TransactionClear", {Int(kDisplayCookie)}), "0");
    // The commit after the clear is what shows that 7 is gone. Its answer is left unchecked; what
    // counts is that the report count stays at the 1 from the first commit.
    Call("HIDElement_TransactionCommit", {Int(kLed2)});
    EXPECT_EQ(device_->OutputReports().size(), 1u) << "the cleared transaction sends nothing";
}

TEST_F(HIDScriptAPITest, LongValuesTakeOnlyLiveBlocksAndSizesWithinThem) {
    const int32_t block = Block(std::vector<uint8_t>(64, 0xAB));
    // Size 3 fits this block exactly, so its row is refused because of the release and not because
    // of the size.
    const int32_t released = Block({1, 2, 3});
    controller_->MemoryBlock_Release(released);
    // A handle that was not issued is logged, while a released one is refused silently, so the two
    // need separate rows.
    constexpr int32_t kNeverIssued = 777777;
    for (const char* member : {"HIDElement_SetLongValue", "HIDElement_TransactionSetLongValue"}) {
        const QString absentBlockLine =
            QStringLiteral("--hhhh-- ") + member +
            " has a KeyNotFoundException when retrieving the long value's MemoryBlock";
        // The block is looked up before the cookie, so when both are absent the line names the
        // block. The sizes sit at the edges of a 64-byte block: -1 is just below the range, 65
        // just above it, and 0x7FFFFFFF is the largest Int32, where adding to the size would
        // overflow.
        const struct {
            const char* name;
            int32_t cookie, size, handle;
            QStringList lines;
        } cases[] = {
            {"absent handle", kDisplayCookie, 4, kNeverIssued, {absentBlockLine}},
            {"absent handle and cookie: the block's line only", kAbsent, 4, kNeverIssued, {absentBlockLine}},
            {"released handle", kDisplayCookie, 3, released, {}},
            {"size below 0", kDisplayCookie, -1, block, {}},
            {"size past the block", kDisplayCookie, 65, block, {}},
            {"size far past the block", kDisplayCookie, 0x7FFFFFFF, block, {}},
        };
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(member) + ": " + row.name);
            ConsoleCapture console;
            EXPECT_EQ(Call(member, {Int(row.cookie), Int(row.size), Int(row.handle)}), "-1");
            EXPECT_EQ(Texts(console), row.lines);
        }
    }
    // A refused transaction call might still have left a value waiting. Committing here would
    // bring it out as a report.
    Call("HIDElement_TransactionCommit", {Int(kDisplayCookie)});
    EXPECT_TRUE(device_->OutputReports().empty()) << "nothing was sent";

    // Report ID 3 followed by the block's 64 bytes. A size equal to the block's length is the
    // largest one accepted.
    std::vector<uint8_t> display(65, 0xAB);
    display[0] = 3;
    EXPECT_EQ(Call("HIDElement_SetLongValue", {Int(kDisplayCookie), Int(64), Int(block)}), "0");
    EXPECT_EQ(device_->OutputReports(), std::vector<std::vector<uint8_t>>{display});
    EXPECT_EQ(Call("HIDElement_TransactionAddThisElement", {Int(kDisplayCookie)}), "0");
    EXPECT_EQ(Call("HIDElement_TransactionSetLongValue", {Int(kDisplayCookie), Int(64), Int(block)}), "0");
    EXPECT_EQ(device_->OutputReports().size(), 1u) << "held in the transaction";
    EXPECT_EQ(Call("HIDElement_TransactionCommit", {Int(kDisplayCookie)}), "0");
    EXPECT_EQ(device_->OutputReports().size(), 2u);
    // The calls read the block without taking it over, so releasing it remains up to the script.
    EXPECT_EQ(controller_->ScriptMemoryBlocks->State(block), ScriptMemoryBlockRegistry::HandleState::Live)
        << "the block stays the script's";
}

// The block is not padded or cut to the size of the report with that ID: 16 bytes go out for
// report 2, though the LED report with the same ID carries 32 data bytes.
TEST_F(HIDScriptAPITest, AReportIsTheWholeBlockWhateverItsTypeAndID) {
    std::vector<uint8_t> bytes(16);
    // Bytes 1 to 16 all differ, so a lost, repeated or moved byte would show.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    const int32_t block = Block(bytes);
    // The ID comes from the call's argument and is put in front of the block's bytes, making 17 in
    // all.
    std::vector<uint8_t> sent = {2};
    sent.insert(sent.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(Call("HIDDevice_SetReport", {Int(platform::hid::kReportTypeOutput), Int(2), Int(block)}), "0");
    EXPECT_EQ(device_->OutputReports(), std::vector<std::vector<uint8_t>>{sent});
    sent[0] = 4;
    EXPECT_EQ(Call("HIDDevice_SetReport", {Int(platform::hid::kReportTypeFeature), Int(4), Int(block)}), "0");
    EXPECT_EQ(device_->FeatureReportsSent(), std::vector<std::vector<uint8_t>>{sent});

    const int32_t released = Block({1});
    controller_->MemoryBlock_Release(released);
    // Both refused calls share one capture: the released handle adds no line, and the handle that
    // was not issued adds the single line expected.
    ConsoleCapture console;
    EXPECT_EQ(Call("HIDDevice_SetReport", {Int(1), Int(2), Int(released)}), "-1");
    EXPECT_EQ(Call("HIDDevice_SetReport", {Int(1), Int(2), Int(777777)}), "-1");
    EXPECT_EQ(Texts(console), QStringList{"--hhhh-- HIDDevice_SetReport has a KeyNotFoundException when "
                                          "retrieving the report value's MemoryBlock"});
    EXPECT_EQ(device_->OutputReports().size(), 1u);
}

TEST_F(HIDScriptAPITest, WithoutADeviceTheCallsRaiseTheNilObjectError) {
    // A product number one off from the attached device's matches nothing, so this controller has
    // no device.
    auto lost = MakeHID("LOST", hidtest::kDJVendor, hidtest::kDJProduct + 1);
    ASSERT_FALSE(lost->Initialise());
    // Called directly, not through the table, so that the exception itself can be seen.
    // HIDElement_Integer takes the name of the call and a pointer to the element's method, which
    // lets several integer questions share one body.
    EXPECT_THROW(lost->HIDElement_Integer("HIDElement_GetValue", &HIDElement::Value, kLed2),
                 NilObjectException);
    EXPECT_THROW(lost->HIDElement_TransactionCommit(kLed2), NilObjectException);
    // Blocks can be made without a device. This one is live, so the exception comes from the
    // missing device and not from the handle.
    const int32_t block = lost->MemoryBlock_NewMemoryBlock(4);
    EXPECT_THROW(lost->HIDDevice_SetReport(1, 2, block), NilObjectException);
    EXPECT_FALSE(lost->HIDElement_Exists(kLed2)) << "the one question a script can ask first";

    // In a script the error ends the run.
    AddScript(*lost, "Light", {}, {"HIDElement_SetValue(23, 1)"});
    // The exception does not reach the C++ caller of a script; it comes back as a result code.
    EXPECT_EQ(lost->CallInterfaceScript(std::string("Light"), {}), DJController::kRuntimeError);
}
