// The memory blocks a controller's scripts work on by handle, its persistent properties and
// its debug log.
#include "ControllerFixture.h"

#include "core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace controllertest;
using namespace platform::script;
using HandleState = ScriptMemoryBlockRegistry::HandleState;

// Copies a whole block out as unsigned bytes, asking the block for its own length. Use it on live
// handles: a released one answers size 0, but the read then raises NilObjectException.
std::vector<uint8_t> Bytes(DJController& controller, int32_t handle) {
    const std::string bytes = controller.MemoryBlock_GetStringValue(
        handle, 0, controller.MemoryBlock_GetMemoryBlockSizeFromHash(handle));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// One setter and getter pair with the literal a script writes, the text it reads back and the
// bytes stored. The length of littleEndian is also the width of the value, and the big-endian
// bytes are the same list reversed.
struct WidthRow {
    const char* type; // the middle of the accessors' names
    const char* value;
    const char* readBack;
    std::vector<uint8_t> littleEndian; // the bytes from offset 1 on
    const char* lineName;              // of the getter's log line
};

// Runs one script per width and byte order three times: on a live handle, on one that was never
// registered, and on the live one after its release. Each combination gets a fresh controller, so
// no property or handle carries over.
TEST(MemoryBlocks, EveryWidthInBothByteOrdersThroughScripts) {
    // Byte keeps the low 8 bits: 263 is 256 + 7, so 7 is stored. 258 is 0x0102, so its low byte 2
    // comes first. 1099511627776 is 2 to the power of 40, which sets just the byte at index 5.
    const WidthRow rows[] = {
        {"Byte", "263", "7", {7}, "MemoryBlock_Byte"},
        {"Int8Value", "-1", "-1", {255}, "MemoryBlock_GetInt8Value"},
        {"UInt8Value", "255", "255", {255}, "MemoryBlock_GetUInt8Value"},
        {"Int16Value", "-2", "-2", {0xfe, 0xff}, "MemoryBlock_GetInt16Value"},
        {"UInt16Value", "258", "258", {2, 1}, "MemoryBlock_GetUInt16Value"},
        {"Int32Value", "-2", "-2", {0xfe, 0xff, 0xff, 0xff}, "MemoryBlock_GetInt32Value"},
        {"UInt32Value", "258", "258", {2, 1, 0, 0}, "MemoryBlock_GetUInt32Value"},
        {"Int64Value",
         "-2",
         "-2",
         {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
         "MemoryBlock_GetInt64Value"},
        {"UInt64Value",
         "1099511627776",
         "1099511627776",
         {0, 0, 0, 0, 0, 1, 0, 0},
         "MemoryBlock_GetUInt64Value"},
    };
    for (const WidthRow& row : rows) {
        for (bool little : {true, false}) {
            SCOPED_TRACE(std::string(row.type) + (little ? " little-endian" : " big-endian"));
            DJControllerRegistry registry;
            auto controller = MakeController(registry);
            const std::string type = row.type;
            // The byte order is set before the write because the stored bytes depend on it. The
            // script hands its results out as properties, which the test can still read after the
            // run.
            AddScript(*controller, "Access", {{"inHandle", TypeKind::Int32}, {"inLittle", TypeKind::Boolean}},
                      {"MemoryBlock_SetIsLittleEndian(inHandle, inLittle)",
                       "MemoryBlock_Set" + type + "(inHandle, 1, " + row.value + ")",
                       "SetProperty(\"read\", MemoryBlock_Get" + type + "(inHandle, 1))",
                       "SetProperty(\"little\", MemoryBlock_GetIsLittleEndian(inHandle))"});
            // Ten bytes leave a margin on both sides: an 8-byte value written at offset 1 covers
            // offsets 1 to 8, so bytes 0 and 9 must stay zero.
            const int32_t handle = controller->MemoryBlock_NewMemoryBlock(10);
            const QString inHandle = QStringLiteral("inHandle");
            const QString inLittle = QStringLiteral("inLittle");
            ASSERT_EQ(controller->CallInterfaceScript(QStringLiteral("Access"),
                                                      {inHandle, handle, inLittle, little}),
                      0);
            std::vector<uint8_t> expected(10, 0);
            // Big-endian mirrors the list within the value's width. For {2, 1}, k = 0 goes to
            // offset 1 + 2 - 1 - 0 = 2 and k = 1 to offset 1, so the block holds 1, 2 from offset
            // 1 on.
            for (size_t k = 0; k < row.littleEndian.size(); ++k)
                expected[1 + (little ? k : row.littleEndian.size() - 1 - k)] = row.littleEndian[k];
            EXPECT_EQ(Bytes(*controller, handle), expected);
            EXPECT_EQ(ToText(controller->GetProperty("read")), row.readBack);
            EXPECT_EQ(controller->GetProperty("little").integer, little);

            // Unregistered: the zero answer and one line; released: the run ends, no line.
            {
                ConsoleCapture console;
                EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Access"),
                                                          {inHandle, 4711, inLittle, little}),
                          0);
                // The first run left a non-zero value in this property, so "0" shows that the
                // second run got as far as writing it again.
                EXPECT_EQ(ToText(controller->GetProperty("read")), "0");
                // Looks for the getter's line among others, since setting the byte order on an
                // unregistered handle logs a line too.
                EXPECT_TRUE(Texts(console).contains(QStringLiteral("--mmmm-- %1 has a KeyNotFoundException")
                                                        .arg(QLatin1String(row.lineName))));
            }
            controller->MemoryBlock_Release(handle);
            ConsoleCapture console;
            // An error inside a script ends the run with -5, whereas the unregistered handle above
            // let the script finish with 0.
            EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Access"),
                                                      {inHandle, handle, inLittle, little}),
                      -5);
            EXPECT_TRUE(Texts(console).isEmpty());
        }
    }
}

// Reads a single 0xff byte three ways. Byte and UInt8Value answer 255, while Int8Value takes the
// top bit as the sign and answers 255 - 256 = -1.
TEST(MemoryBlocks, TheEdgeBytesOfTheByteAccessors) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int32_t handle = controller->MemoryBlock_NewMemoryBlock(8);
    controller->MemoryBlock_SetStringValue(handle, 0, "\xff", 1);
    AddScript(*controller, "Read", {{"inHandle", TypeKind::Int32}},
              {"SetProperty(\"r\", Str(MemoryBlock_GetByte(inHandle, 0)) + \",\" + "
               "Str(MemoryBlock_GetUInt8Value(inHandle, "
               "0)) + \",\" + Str(MemoryBlock_GetInt8Value(inHandle, 0)))"});
    ASSERT_EQ(controller->CallInterfaceScript(QStringLiteral("Read"), {QStringLiteral("inHandle"), handle}),
              0);
    EXPECT_EQ(controller->GetProperty("r").Text(), "255,255,-1");
}

// Every access family outside an 8-byte block: the out-of-bounds error before any byte moves.
TEST(MemoryBlocks, EveryAccessOutsideABlockFailsBeforeWriting) {
    // Two of the blocks are targets that must stay zero, and the third is a filled source. The
    // short target has half the size, for the operations whose length comes from their operand.
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int32_t block = controller->MemoryBlock_NewMemoryBlock(8);
    const int32_t shorter = controller->MemoryBlock_NewMemoryBlock(4);
    const int32_t other = controller->MemoryBlock_NewMemoryBlock(8);
    // Most cases miss by one byte: 5 + 4, 1 + 8, 6 + 3 and 7 + 2 each end at 9 in a block of 8.
    // The huge offset is 2 to the power of 62, whose low 32 bits are zero, so a check on a
    // shortened offset would let it through.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"read past the end", [&] { controller->MemoryBlock_Read(block, 5, 4, "t"); }},
        {"read at -1", [&] { controller->MemoryBlock_Read(block, -1, 1, "t"); }},
        {"write past the end", [&] { controller->MemoryBlock_Write(block, 1, 8, ~uint64_t(0), "t"); }},
        {"write at a huge offset",
         [&] { controller->MemoryBlock_Write(block, int64_t(1) << 62, 8, 1, "t"); }},
        {"text past the end", [&] { controller->MemoryBlock_GetStringValue(block, 0, 9); }},
        {"text with negative length", [&] { controller->MemoryBlock_GetStringValue(block, 0, -1); }},
        {"text written past the end", [&] { controller->MemoryBlock_SetStringValue(block, 6, "abc", 3); }},
        {"text written at -2", [&] { controller->MemoryBlock_SetStringValue(block, -2, "abc", 3); }},
        {"copy of 9 bytes", [&] { controller->MemoryBlock_CopyBytes(other, block, 0, 9, 0); }},
        {"copy of -1 bytes", [&] { controller->MemoryBlock_CopyBytes(other, block, 0, -1, 0); }},
        {"copy to 7", [&] { controller->MemoryBlock_CopyBytes(other, block, 0, 2, 7); }},
        {"copy from -1", [&] { controller->MemoryBlock_CopyBytes(other, block, -1, 2, 0); }},
        {"bitwise into a shorter block",
         [&] {
             // The first operand sets the number of bytes, here 8, and the result block has room
             // for 4.
             controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::Or, other, other, shorter);
         }},
        {"complement into a shorter block",
         [&] { controller->MemoryBlock_BigBitwiseOnesComplement(other, shorter); }},
    };
    // The source holds no zero byte, so a copy or bitwise operation that wrote something before
    // failing would show in the zeroed targets.
    controller->MemoryBlock_SetStringValue(other, 0, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const std::vector<uint8_t> untouched(8, 0);
    // Both targets are compared after every case, so a stray write is reported under the name of
    // the access that made it.
    for (const auto& [name, access] : cases) {
        EXPECT_THROW(access(), OutOfBoundsException) << name;
        EXPECT_EQ(Bytes(*controller, block), untouched) << name;
        EXPECT_EQ(Bytes(*controller, shorter), std::vector<uint8_t>(4, 0)) << name;
    }
    // Through a script the error ends the run.
    AddScript(*controller, "Overrun", {{"inHandle", TypeKind::Int32}},
              {"MemoryBlock_SetInt64Value(inHandle, 4, 1)"});
    // Offset 4 plus 8 bytes ends at 12, past the block's 8. The exception does not leave
    // CallInterfaceScript; the caller sees -5 instead.
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Overrun"), {QStringLiteral("inHandle"), block}),
              -5);
}

// The blocks have the sizes 6, 4 and 8, so each result shows which block sets the length. The
// steps build on each other's contents, so their order matters.
TEST(MemoryBlocks, TextsCopiesAndBitwiseOperations) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int32_t a = controller->MemoryBlock_NewMemoryBlock(6);
    const int32_t b = controller->MemoryBlock_NewMemoryBlock(4);
    const int32_t r = controller->MemoryBlock_NewMemoryBlock(8);
    controller->MemoryBlock_SetStringValue(a, 0, "\x0f\xf0\xff\x00\x55\xaa", 6);
    controller->MemoryBlock_SetStringValue(b, 0, "\xff\xff\x0f\x0f", 4);
    controller->MemoryBlock_SetStringValue(r, 0, "rrrrrrrr", 8);
    controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::And, a, b, r);
    // The first operand's 6 bytes set the length. Only 4 have a partner in the second operand, so
    // bytes 4 and 5 become 0, and the last two bytes of the result block are left as they were.
    EXPECT_EQ(Bytes(*controller, r), (std::vector<uint8_t>{0x0f, 0xf0, 0x0f, 0x00, 0, 0, 'r', 'r'}));
    controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::XOr, a, b, a); // in place
    // Bytes 4 and 5 become 0 here as well: where the second operand has ended, the first one's
    // 0x55 and 0xaa are not carried over, even for XOr.
    EXPECT_EQ(Bytes(*controller, a), (std::vector<uint8_t>{0xf0, 0x0f, 0xf0, 0x0f, 0, 0}));
    controller->MemoryBlock_BigBitwiseOnesComplement(b, b);
    EXPECT_EQ(Bytes(*controller, b), (std::vector<uint8_t>{0, 0, 0xf0, 0xf0}));

    // Text: cut or padded with zero bytes to its length; bytes unchanged.
    controller->MemoryBlock_SetStringValue(r, 1, "\xe9t\xe9", 5);
    // Three bytes written with length 5 fill offsets 1 to 3 and put zeros at 4 and 5. The bytes
    // are not valid UTF-8, so a text conversion on the way would change them. The expected string
    // needs its explicit length because it contains zeros.
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(r, 0, 8), std::string("\x0f\xe9t\xe9\0\0rr", 8));
    controller->MemoryBlock_SetStringValue(r, 0, "abcdef", 2);
    // The length 2 cuts "abcdef" to "ab", so offset 2 still holds the "t" of the previous write.
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(r, 0, 3), "abt");

    // A copy within one block works as memmove, both ways.
    controller->MemoryBlock_SetStringValue(r, 0, "12345678", 8);
    controller->MemoryBlock_CopyBytes(r, r, 0, 5, 2);
    // Five bytes from offset 0 go to offset 2. Copying upwards byte by byte would read bytes it
    // had just overwritten and give "12121218".
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(r, 0, 8), "12123458");
    controller->MemoryBlock_CopyBytes(r, r, 3, 5, 0);
    // The other direction, "23458" from offset 3 to offset 0. Here a copy running from the last
    // byte down would go wrong and give "58458458".
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(r, 0, 8), "23458458");
}

// Separates two kinds of dead handle. An unregistered one costs a log line and gets a neutral
// answer; a released one raises NilObjectException, except where no byte is needed or just the
// size or address is asked for.
TEST(MemoryBlocks, HandleStatesOfTheMultiHandleOperations) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // MemoryBlock_NewMemoryBlock refuses size 0, so the empty block is created directly and then
    // registered.
    const int32_t empty =
        controller->MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(MemoryBlock::Create(0));
    const int32_t a = controller->MemoryBlock_NewMemoryBlock(4);
    const int32_t released = controller->MemoryBlock_NewMemoryBlock(4);
    controller->MemoryBlock_Release(released);
    controller->MemoryBlock_SetStringValue(a, 0, "abcd", 4);

    // A first operand of size 0 works on no byte, so released others raise nothing.
    EXPECT_NO_THROW(
        controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::And, empty, released, released));
    EXPECT_THROW(controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::And, a, released, a),
                 NilObjectException);
    EXPECT_THROW(controller->MemoryBlock_CopyBytes(a, released, 0, 1, 0), NilObjectException);
    EXPECT_THROW(controller->MemoryBlock_CopyBytes(released, a, 0, 1, 0), NilObjectException);

    // An unregistered handle in any place: one line, nothing written.
    const int32_t unregistered = 999;
    // Each name is the member as the log spells it, which for MemoryBlock_SetIsLittleEndian is
    // without the "Is". Between them, the bitwise cases put the unregistered handle in the second,
    // first and result place.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"MemoryBlock_BigBitwiseAnd",
         [&] {
             controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::And, a, unregistered, a);
         }},
        {"MemoryBlock_BigBitwiseOr",
         [&] { controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::Or, unregistered, a, a); }},
        {"MemoryBlock_BigBitwiseXOr",
         [&] {
             controller->MemoryBlock_BigBitwise(DJController::BitwiseOperation::XOr, a, a, unregistered);
         }},
        {"MemoryBlock_BigBitwiseOnesComplement",
         [&] { controller->MemoryBlock_BigBitwiseOnesComplement(a, unregistered); }},
        {"MemoryBlock_CopyBytes", [&] { controller->MemoryBlock_CopyBytes(unregistered, a, 0, 1, 0); }},
        {"MemoryBlock_SetStringValue",
         [&] { controller->MemoryBlock_SetStringValue(unregistered, 0, "x", 1); }},
        {"MemoryBlock_SetLittleEndian",
         [&] { controller->MemoryBlock_SetIsLittleEndian(unregistered, false); }},
        {"MemoryBlock_GetMemoryBlockSizeFromHash",
         [&] { controller->MemoryBlock_GetMemoryBlockSizeFromHash(unregistered); }},
    };
    for (const auto& [member, call] : cases) {
        ConsoleCapture console;
        call();
        // Compares the whole capture, so a second line from the same call would fail as well.
        EXPECT_EQ(
            Texts(console),
            QStringList{QStringLiteral("--mmmm-- %1 has a KeyNotFoundException").arg(QLatin1String(member))});
        EXPECT_EQ(controller->MemoryBlock_GetStringValue(a, 0, 4), "abcd") << member;
    }
    // Released: size and address answer 0 without a line; the other accessors raise.
    ConsoleCapture console;
    EXPECT_EQ(controller->MemoryBlock_GetMemoryBlockSizeFromHash(released), 0);
    EXPECT_EQ(controller->MemoryBlock_GetMemoryBlockAddressFromHash(released), 0);
    EXPECT_TRUE(Texts(console).isEmpty());
    EXPECT_THROW(controller->MemoryBlock_GetIsLittleEndian(released), NilObjectException);
    EXPECT_THROW(controller->MemoryBlock_GetStringValue(released, 0, 0), NilObjectException);
    EXPECT_FALSE(controller->MemoryBlock_GetIsLittleEndian(unregistered));
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(unregistered, 0, 3), "");
}

TEST(MemoryBlocks, HandlesComeFromACounterAndReleasedOnesLeaveNoEntry) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Null gets the handle 0, which stands for no block, and does not even bring the registry into
    // being.
    EXPECT_EQ(controller->MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(nullptr), 0);
    EXPECT_FALSE(controller->ScriptMemoryBlocks.has_value());
    EXPECT_EQ(controller->MemoryBlock_NewMemoryBlock(0), 0);
    EXPECT_EQ(controller->MemoryBlock_NewMemoryBlock(-4), 0);

    auto block = MemoryBlock::Create(28);
    const int32_t handle = controller->MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(block);
    EXPECT_NE(handle, 0);
    // Registering the same block twice gives back its first handle instead of a second one.
    EXPECT_EQ(controller->MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(block), handle);
    const int32_t second = controller->MemoryBlock_NewMemoryBlock(4);
    EXPECT_NE(second, handle);
    controller->MemoryBlock_Write(second, 0, 4, 0xffffffff, "t");
    EXPECT_EQ(controller->MemoryBlock_Read(handle, 0, 4, "t"), 0u); // independent bytes

    ScriptMemoryBlockRegistry& blocks = *controller->ScriptMemoryBlocks;
    // The baseline holds the two blocks registered above, which stay live through the loop.
    const size_t live = blocks.LiveCount();
    int32_t last = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const int32_t h = controller->MemoryBlock_NewMemoryBlock(16);
        // Starting from 0, this also rules out the failure answer 0. The assertion stops the test
        // at the first bad handle instead of reporting up to a million of them.
        ASSERT_GT(h, last); // never reused
        last = h;
        controller->MemoryBlock_Release(h);
    }
    EXPECT_EQ(blocks.LiveCount(), live);
    // Only the 4-byte block counts. The 28-byte one was created outside and merely registered, and
    // each 16-byte block gave its share back on release.
    EXPECT_EQ(blocks.ScriptBytes(), 4);
    // The state of a released handle is still known although no live entry remains for it; the
    // next number has not been handed out yet and so is unregistered.
    EXPECT_EQ(blocks.State(last), HandleState::Released);
    EXPECT_EQ(blocks.State(last + 1), HandleState::Unregistered);

    // A handle a script released without ever having it counts as released from then on.
    const int32_t never = -77;
    ConsoleCapture console;
    controller->MemoryBlock_Release(never);
    EXPECT_TRUE(Texts(console).isEmpty());
    // Without the release above, -77 would count as unregistered and the read would not raise.
    EXPECT_THROW(controller->MemoryBlock_Read(never, 0, 4, "t"), NilObjectException);
}

// The limits are 16 MiB for one block and 64 MiB for a controller's script blocks together. A
// refused request answers 0 and raises nothing.
TEST(MemoryBlocks, ScriptBlocksAreLimitedPerBlockAndPerController) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int64_t mib = int64_t(1) << 20;
    EXPECT_EQ(controller->MemoryBlock_NewMemoryBlock(16 * mib + 1), 0);
    // 2 to the power of 31 does not fit a signed 32-bit integer, so the size has to be checked at
    // its full width.
    EXPECT_EQ(controller->MemoryBlock_NewMemoryBlock(int64_t(1) << 31), 0);
    int32_t handles[4];
    for (int32_t& handle : handles) {
        handle = controller->MemoryBlock_NewMemoryBlock(16 * mib);
        EXPECT_NE(handle, 0);
    }
    // Four blocks of 16 MiB use up the 64 MiB exactly, so even one more byte is refused.
    EXPECT_EQ(controller->MemoryBlock_NewMemoryBlock(1), 0);
    // A release returns the block's 16 MiB to the controller's allowance, so a new block fits
    // again.
    controller->MemoryBlock_Release(handles[0]);
    EXPECT_NE(controller->MemoryBlock_NewMemoryBlock(1), 0);
}

TEST(MemoryBlocks, ABlockOverAnAddressMustLieInALiveBlock) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    const int32_t block = controller->MemoryBlock_NewMemoryBlock(8);
    controller->MemoryBlock_SetStringValue(block, 0, "01234567", 8);
    const int64_t address = controller->MemoryBlock_GetMemoryBlockAddressFromHash(block);

    // The new block is a view that runs from the address to the end of the block around it: 8 - 3
    // = 5 bytes. It shares those bytes, so a write at its offset 0 changes offset 3 of the
    // original.
    const int32_t view = controller->MemoryBlock_NewMemoryBlockFromPtr(address + 3);
    ASSERT_NE(view, 0);
    EXPECT_EQ(controller->MemoryBlock_GetMemoryBlockSizeFromHash(view), 5);
    EXPECT_EQ(controller->MemoryBlock_GetMemoryBlockAddressFromHash(view), address + 3);
    controller->MemoryBlock_SetStringValue(view, 0, "x", 1);
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(block, 0, 8), "012x4567");
    EXPECT_THROW(controller->MemoryBlock_GetStringValue(view, 0, 6), OutOfBoundsException);

    // The end is exclusive, so address + 8 is already outside. The last entry is the address of a
    // real object that is not a memory block. Each refusal gives 0 and one log line.
    const int64_t outside[] = {address + 8, address - 1, 0, int64_t(reinterpret_cast<uintptr_t>(&registry))};
    for (int64_t wild : outside) {
        ConsoleCapture console;
        EXPECT_EQ(controller->MemoryBlock_NewMemoryBlockFromPtr(wild), 0);
        EXPECT_EQ(Texts(console).size(), 1);
    }
    // The view keeps the bytes alive once the block's own handle is gone.
    controller->MemoryBlock_Release(block);
    EXPECT_EQ(controller->MemoryBlock_GetStringValue(view, 0, 5), "x4567");
}

TEST(PersistentProperties, LiveAsLongAsTheControllerAndIgnoreTheEmptyName) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    // Setting the empty name and removing a property that was never set are not errors, so the
    // script runs to its end and returns 0.
    AddScript(*controller, "Store", {},
              {"SetProperty(\"level\", 5)", "SetProperty(\"\", 1)", "RemoveProperty(\"never\")"});
    // A second script copies the value, which shows that it outlived the run that stored it.
    AddScript(*controller, "Read", {},
              {"SetProperty(\"copy\", GetProperty(\"level\"))", "SetProperty(\"empty\", GetProperty(\"\"))"});
    EXPECT_TRUE(controller->GetProperty("level").kind == TypeKind::Nil);
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Store"), {}), 0);
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Read"), {}), 0);
    EXPECT_EQ(controller->GetProperty("copy").integer, 5);
    EXPECT_TRUE(controller->GetProperty("empty").kind == TypeKind::Nil);
    controller->RemoveProperty("level");
    EXPECT_TRUE(controller->GetProperty("level").kind == TypeKind::Nil);
}

TEST(DebugLog, WritesOnlyWithDebugMessagesOn) {
    for (bool debug : {false, true}) {
        DJControllerRegistry registry;
        auto controller = MakeController(registry, "LOGS", debug);
        AddScript(*controller, "Say", {}, {"DebugLog(\"jog \" + Str(3))"});
        ConsoleCapture console;
        // The script succeeds with the flag on or off, so a missing line comes from the flag and
        // not from a failed run.
        EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Say"), {}), 0);
        EXPECT_EQ(Texts(console), debug ? QStringList{QStringLiteral("--ssss-- jog 3")} : QStringList());
    }
}

} // namespace
