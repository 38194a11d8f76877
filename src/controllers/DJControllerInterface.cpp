// The rows DJController adds to its binding table: what its scripts may call and read.
#include "controllers/BitHelpers.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "controllers/ScriptValues.h"

using namespace platform::script;
using namespace InterfaceTypes;

namespace {

// Packs a C++ result as the script's Int32. Taking int64_t lets results of other integer widths
// come in without a cast, and the conversion to uint64_t keeps the bit pattern, so -1 reaches
// WrapInteger as 64 set bits before it is cut to 32.
Value Integer(int64_t value) {
    return IntegerValue(TypeKind::Int32, WrapInteger(TypeKind::Int32, uint64_t(value)));
}

// One width of the typed memory-block accessors.
struct MemoryValueRow {
    // The getter and setter names are what the script calls; the two line names below go to
    // MemoryBlock_Read and MemoryBlock_Write instead, and may be shared, as the byte row does with
    // MemoryBlock_Byte.
    const char* getter;
    const char* setter;
    TypeKind type; // the script's type of the value
    int width;     // bytes in the block
    const char* getterLine;
    const char* setterLine;
};

// Signed and unsigned rows of one width ask for the same number of bytes and differ in how the
// getter reads the bits back. The byte row is the odd one: its type is Int32 but its width is 1,
// so the type alone does not tell the width. A new row needs a width that suits its type, as
// nothing here checks the pair.
const MemoryValueRow kMemoryValues[] = {
    {"MemoryBlock_GetByte", "MemoryBlock_SetByte", TypeKind::Int32, 1, "MemoryBlock_Byte",
     "MemoryBlock_Byte"},
    {"MemoryBlock_GetInt8Value", "MemoryBlock_SetInt8Value", TypeKind::Int8, 1, "MemoryBlock_GetInt8Value",
     "MemoryBlock_SetInt8Value"},
    {"MemoryBlock_GetUInt8Value", "MemoryBlock_SetUInt8Value", TypeKind::UInt8, 1,
     "MemoryBlock_GetUInt8Value", "MemoryBlock_SetUInt8Value"},
    {"MemoryBlock_GetInt16Value", "MemoryBlock_SetInt16Value", TypeKind::Int16, 2,
     "MemoryBlock_GetInt16Value", "MemoryBlock_SetInt16Value"},
    {"MemoryBlock_GetUInt16Value", "MemoryBlock_SetUInt16Value", TypeKind::UInt16, 2,
     "MemoryBlock_GetUInt16Value", "MemoryBlock_SetUInt16Value"},
    {"MemoryBlock_GetInt32Value", "MemoryBlock_SetInt32Value", TypeKind::Int32, 4,
     "MemoryBlock_GetInt32Value", "MemoryBlock_SetInt32Value"},
    {"MemoryBlock_GetUInt32Value", "MemoryBlock_SetUInt32Value", TypeKind::UInt32, 4,
     "MemoryBlock_GetUInt32Value", "MemoryBlock_SetUInt32Value"},
    {"MemoryBlock_GetInt64Value", "MemoryBlock_SetInt64Value", TypeKind::Int64, 8,
     "MemoryBlock_GetInt64Value", "MemoryBlock_SetInt64Value"},
    {"MemoryBlock_GetUInt64Value", "MemoryBlock_SetUInt64Value", TypeKind::UInt64, 8,
     "MemoryBlock_GetUInt64Value", "MemoryBlock_SetUInt64Value"},
};

// The typed parameter getters: name and type of the answer.
const std::pair<const char*, TypeKind> kParameterGetters[] = {
    {"GetBooleanParameterValue", TypeKind::Boolean}, {"GetIntegerParameterValue", TypeKind::Int32},
    {"GetDoubleParameterValue", TypeKind::Double},   {"GetInt32ParameterValue", TypeKind::Int32},
    {"GetUInt32ParameterValue", TypeKind::UInt32},   {"GetInt64ParameterValue", TypeKind::Int64},
    {"GetUInt64ParameterValue", TypeKind::UInt64},   {"GetSingleParameterValue", TypeKind::Single},
    {"GetStringParameterValue", TypeKind::String},   {"GetVariantParameterValue", TypeKind::Variant},
};

// The bit operations on two Integers.
const std::pair<const char*, int32_t (*)(int32_t, int32_t)> kBinaryBitOperations[] = {
    {"BitWise_BitAnd", [](int32_t a, int32_t b) { return a & b; }},
    {"BitWise_BitOr", [](int32_t a, int32_t b) { return a | b; }},
    {"BitWise_BitXOr", [](int32_t a, int32_t b) { return a ^ b; }},
    {"BitWise_BitClear", &BitHelpers::BitDiff},
    {"BitWise_BitNAnd", [](int32_t a, int32_t b) { return ~(a & b); }},
    {"BitWise_BitNOr", [](int32_t a, int32_t b) { return ~(a | b); }},
    {"BitWise_BitDiff", &BitHelpers::BitDiff},
};

// OnesComplement and BitNot are two names for one operation: 5 gives -6 and 0 gives -1, as ~a
// equals -a - 1 in two's complement.
const std::pair<const char*, int32_t (*)(int32_t)> kUnaryBitOperations[] = {
    {"BitWise_OnesComplement", [](int32_t a) { return ~a; }},
    {"BitWise_BitNot", [](int32_t a) { return ~a; }},
    {"BitWise_BitCount", &BitHelpers::BitCount},
};

// Properties a script reads; only those the bundles' scripts set are writable.
void AddProperties(ControllerInterface& table) {
    // Registers a read-only text property. The inner lambda captures just the pointer to member,
    // by value, because it outlives this function; the field is read at each access, so a script
    // sees its current content.
    auto text = [&](const char* name, QString DJController::*member) {
        table.AddProperty(name, kString, [member](DJController& controller) {
            return StringValue(ScriptValues::Utf8(controller.*member));
        });
    };
    // For fields already held as std::string: the bytes go to the script as they are, without the
    // Utf8 conversion that text applies to a QString.
    auto bytes = [&](const char* name, std::string DJController::*member) {
        table.AddProperty(name, kString,
                          [member](DJController& controller) { return StringValue(controller.*member); });
    };
    // The one property here with a setter, given as the fourth argument; the others can be read
    // but not written. Any non-zero integer sets the flag to true.
    table.AddProperty(
        "Initialised", kBoolean,
        [](DJController& controller) { return BooleanValue(controller.Initialised); },
        [](DJController& controller, const Value& value) { controller.Initialised = value.integer != 0; });
    // Read-only as a property; a script that wants to set an ID goes through the SetUniqueID
    // operations in AddHelperRows.
    table.AddProperty("UniqueID", kUInt32, [](DJController& controller) {
        return IntegerValue(TypeKind::UInt32, controller.UniqueID);
    });
    text("ControllerMinimumQuendalVersion", &DJController::ControllerMinimumQuendalVersion);
    text("ControllerUniqueID", &DJController::ControllerUniqueID);
    text("ControllerVersionString", &DJController::ControllerVersionString);
    text("ControllerGetInfoString", &DJController::ControllerGetInfoString);
    text("ControllerName", &DJController::ControllerName);
    text("ControllerMoreInfoURL", &DJController::ControllerMoreInfoURL);
    table.AddProperty("LocationType", kInteger,
                      [](DJController& controller) { return Integer(controller.LocationType); });
    table.AddProperty("ControllerWriteDebugMessages", kBoolean, [](DJController& controller) {
        return BooleanValue(controller.ControllerWriteDebugMessages);
    });
    bytes("GenericCodeBefore", &DJController::GenericCodeBefore);
    bytes("GenericCodeAfter", &DJController::GenericCodeAfter);
}

// Each row unpacks the script's arguments, calls the matching controller method and packs the
// answer. The blocks themselves stay with the controller: a script holds only the Integer it got
// from a New call and passes it back in later calls.
void AddMemoryBlockRows(ControllerInterface& table) {
    table.AddOperation("MemoryBlock_NewMemoryBlock", {kInteger}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           return Integer(controller.MemoryBlock_NewMemoryBlock(arguments[0].integer));
                       });
    table.AddOperation("MemoryBlock_NewMemoryBlockFromPtr", {kInt64}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           return Integer(controller.MemoryBlock_NewMemoryBlockFromPtr(arguments[0].integer));
                       });
    table.AddOperation("MemoryBlock_Release", {kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.MemoryBlock_Release(Int(arguments[0]));
                           return Value();
                       });
    // One pass registers a getter and its setter from the same row, so the two cannot drift apart
    // in type or width.
    for (const MemoryValueRow& row : kMemoryValues) {
        const Type value = Scalar(row.type);
        table.AddOperation(row.getter, {kInteger, kInteger}, value,
                           [row](DJController& controller, std::span<Value> arguments) {
                               const uint64_t bits = controller.MemoryBlock_Read(
                                   Int(arguments[0]), Int(arguments[1]), row.width, row.getterLine);
                               // The byte getter answers the unsigned byte as an Integer.
                               const TypeKind read =
                                   row.width == 1 && row.type == TypeKind::Int32 ? TypeKind::UInt8 : row.type;
                               // The wrap uses the kind as stored, the result the kind as
                               // declared. A stored byte 0xFF comes back as -1 from GetInt8Value,
                               // as 255 from GetUInt8Value, and as 255 in an Int32 from GetByte.
                               // Wrapping GetByte as Int32 would make it depend on Read clearing
                               // the upper bits.
                               return IntegerValue(row.type, WrapInteger(read, bits));
                           });
        table.AddOperation(row.setter, {kInteger, kInteger, value}, kVoid,
                           [row](DJController& controller, std::span<Value> arguments) {
                               // The cast keeps the two's complement pattern: -2 from
                               // SetInt16Value arrives as 0xFFFFFFFFFFFFFFFE with width 2, and its
                               // low two bytes are 0xFFFE. One cast therefore serves signed and
                               // unsigned rows alike.
                               controller.MemoryBlock_Write(Int(arguments[0]), Int(arguments[1]), row.width,
                                                            uint64_t(arguments[2].integer), row.setterLine);
                               return Value();
                           });
    }
    table.AddOperation("MemoryBlock_GetMemoryBlockSizeFromHash", {kInteger}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           return Integer(
                               controller.MemoryBlock_GetMemoryBlockSizeFromHash(Int(arguments[0])));
                       });
    // An address is declared Int64 and packed without the Integer helper, which would cut it to 32
    // bits: 0x100000010 would come out as 0x10.
    table.AddOperation("MemoryBlock_GetMemoryBlockAddressFromHash", {kInteger}, kInt64,
                       [](DJController& controller, std::span<Value> arguments) {
                           return IntegerValue(
                               TypeKind::Int64,
                               controller.MemoryBlock_GetMemoryBlockAddressFromHash(Int(arguments[0])));
                       });
    table.AddOperation("MemoryBlock_GetStringValue", {kInteger, kInteger, kInteger}, kString,
                       [](DJController& controller, std::span<Value> arguments) {
                           return StringValue(controller.MemoryBlock_GetStringValue(
                               Int(arguments[0]), Int(arguments[1]), Int(arguments[2])));
                       });
    table.AddOperation("MemoryBlock_SetStringValue", {kInteger, kInteger, kString, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.MemoryBlock_SetStringValue(Int(arguments[0]), Int(arguments[1]),
                                                                 arguments[2].Text(), Int(arguments[3]));
                           return Value();
                       });
    table.AddOperation("MemoryBlock_CopyBytes", {kInteger, kInteger, kInteger, kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           // All five parameters are Integers, so swapping two indexes would still
                           // compile and register; the order here has to follow the controller
                           // method's own parameters.
                           controller.MemoryBlock_CopyBytes(Int(arguments[0]), Int(arguments[1]),
                                                            Int(arguments[2]), Int(arguments[3]),
                                                            Int(arguments[4]));
                           return Value();
                       });
    // Local to this function and gone when it returns, unlike the tables above. The handlers below
    // therefore copy the operation into their capture; a reference would be left pointing at a
    // dead array.
    const std::pair<const char*, DJController::BitwiseOperation> bitwise[] = {
        {"MemoryBlock_BigBitwiseAnd", DJController::BitwiseOperation::And},
        {"MemoryBlock_BigBitwiseOr", DJController::BitwiseOperation::Or},
        {"MemoryBlock_BigBitwiseXOr", DJController::BitwiseOperation::XOr},
    };
    for (const auto& [name, operation] : bitwise)
        table.AddOperation(name, {kInteger, kInteger, kInteger}, kVoid,
                           [operation = operation](DJController& controller, std::span<Value> arguments) {
                               controller.MemoryBlock_BigBitwise(operation, Int(arguments[0]),
                                                                 Int(arguments[1]), Int(arguments[2]));
                               return Value();
                           });
    // Has its own row because it takes one Integer fewer than the three of the operations above.
    table.AddOperation("MemoryBlock_BigBitwiseOnesComplement", {kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.MemoryBlock_BigBitwiseOnesComplement(Int(arguments[0]),
                                                                           Int(arguments[1]));
                           return Value();
                       });
    table.AddOperation("MemoryBlock_SetIsLittleEndian", {kInteger, kBoolean}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           // Booleans travel in Value::integer, so the flag is compared with zero.
                           controller.MemoryBlock_SetIsLittleEndian(Int(arguments[0]),
                                                                    arguments[1].integer != 0);
                           return Value();
                       });
    table.AddOperation("MemoryBlock_GetIsLittleEndian", {kInteger}, kBoolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           return BooleanValue(controller.MemoryBlock_GetIsLittleEndian(Int(arguments[0])));
                       });
}

// Gives scripts access to parameter values, to interface scripts and to events. Two operations
// pass true as the last argument of AddOperation; these accept arguments beyond the declared
// types, and their handlers go by the length of the span.
void AddScriptCallRows(ControllerInterface& table) {
    // One type serves twice: it is declared to the script as the result and handed to
    // GetParameterValue as the kind wanted, so the two agree. GetIntegerParameterValue and
    // GetInt32ParameterValue differ in name alone.
    for (const auto& [name, type] : kParameterGetters)
        table.AddOperation(name, {kString, kString}, Scalar(type),
                           [type = type](DJController& controller, std::span<Value> arguments) {
                               return controller.GetParameterValue(arguments[0].Text(), arguments[1].Text(),
                                                                   type);
                           });
    table.AddOperation("SetVariantParameterValue", {kString, kString, kVariant}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.SetVariantParameterValue(arguments[0].Text(), arguments[1].Text(),
                                                               arguments[2]);
                           return Value();
                       });
    table.AddOperation("HasInterfaceScript", {kString}, kBoolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           return BooleanValue(controller.HasInterfaceScript(arguments[0].Text()));
                       });
    table.AddOperation(
        "CallInterfaceScript", {kString}, kInteger,
        [](DJController& controller, std::span<Value> arguments) {
            // The first argument names the script and the rest are its arguments:
            // CallInterfaceScript("Refresh", 3, 4) hands on 3 and 4. The subspan is a view into
            // the caller's arguments, not a copy, and is empty when the name stands alone; it
            // relies on the declared name being present.
            return Integer(controller.CallInterfaceScript(arguments[0].Text(), arguments.subspan(1)));
        },
        true);
    // No type is declared, so everything the script passes counts as extra, and passing nothing is
    // accepted too.
    table.AddOperation(
        "ReceiveEvent", {}, kVoid,
        [](DJController& controller, std::span<Value> arguments) {
            // Copied into a vector, which unlike the span owns its elements and does not depend on
            // the caller's arguments staying alive.
            controller.ReceiveEvent(std::vector<Value>(arguments.begin(), arguments.end()));
            return Value();
        },
        true);
    table.AddOperation("ReceiveEventArray", {ArrayOf(TypeKind::Int32)}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           std::vector<int32_t> handles;
                           // A value without array data leaves the list empty, and
                           // ReceiveEventArray is still called with it. Elements are converted to
                           // int one by one, in array order.
                           if (const ArrayData* elements = arguments[0].Array())
                               for (const Value& element : *elements)
                                   handles.push_back(Int(element));
                           controller.ReceiveEventArray(handles);
                           return Value();
                       });
}

// Timers are addressed by the text in the first argument, and the controller does the work; no
// timer state is kept here. Periods and modes pass as plain Integers, whose meaning and range are
// for the controller to settle.
void AddTimerRows(ControllerInterface& table) {
    table.AddOperation("Timer_SetPeriod", {kString, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.Timer_SetPeriod(arguments[0].Text(), Int(arguments[1]));
                           return Value();
                       });
    table.AddOperation("Timer_SetMode", {kString, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.Timer_SetMode(arguments[0].Text(), Int(arguments[1]));
                           return Value();
                       });
    table.AddOperation("Timer_GetPeriod", {kString}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           return Integer(controller.Timer_GetPeriod(arguments[0].Text()));
                       });
    table.AddOperation("Timer_GetMode", {kString}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           return Integer(controller.Timer_GetMode(arguments[0].Text()));
                       });
    table.AddOperation("Timer_Reset", {kString}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.Timer_Reset(arguments[0].Text());
                           return Value();
                       });
    table.AddOperation("Timer_Exists", {kString}, kBoolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           return BooleanValue(controller.Timer_Exists(arguments[0].Text()));
                       });
    table.AddOperation(
        "Timer_CallInterfaceScript", {kString, kString}, kInteger,
        [](DJController& controller, std::span<Value> arguments) {
            // Two declared texts come before the extra arguments, so the view starts at 2: of five
            // arguments, the last three are handed on as the script's own. CallInterfaceScript
            // does the same with an offset of 1.
            return Integer(controller.Timer_CallInterfaceScript(arguments[0].Text(), arguments[1].Text(),
                                                                arguments.subspan(2)));
        },
        true);
}

// The bit operations work on their arguments alone and leave the controller parameter unnamed; the
// other operations here go through the controller.
void AddHelperRows(ControllerInterface& table) {
    table.AddOperation("GetPreferenceOption", {kString}, kVariant,
                       [](DJController& controller, std::span<Value> arguments) {
                           // The answer is already a Value, so it is returned as it is; the
                           // variant type lets its kind differ from one option to the next.
                           return controller.GetPreferenceOption(arguments[0].Text());
                       });
    table.AddOperation("DebugLog", {kString}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.DebugLog(arguments[0].Text());
                           return Value();
                       });
    table.AddOperation("SetProperty", {kString, kVariant}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.SetProperty(arguments[0].Text(), arguments[1]);
                           return Value();
                       });
    table.AddOperation("RemoveProperty", {kString}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.RemoveProperty(arguments[0].Text());
                           return Value();
                       });
    table.AddOperation("GetProperty", {kString}, kVariant,
                       [](DJController& controller, std::span<Value> arguments) {
                           return controller.GetProperty(arguments[0].Text());
                       });
    table.AddOperation("GetUniqueID", {}, kUInt32, [](DJController& controller, std::span<Value>) {
        return IntegerValue(TypeKind::UInt32, controller.GetUniqueID());
    });
    // SetUniqueID is registered twice, here for a UInt32 and below for a text; the argument types
    // are what tells the two rows apart, so they must stay different.
    table.AddOperation("SetUniqueID", {kUInt32}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           // The cast takes the integer modulo 2^32, which changes nothing for a
                           // number already in the UInt32 range.
                           controller.SetUniqueID(uint32_t(arguments[0].integer));
                           return Value();
                       });
    table.AddOperation("SetUniqueID", {kString}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.SetUniqueID(arguments[0].Text());
                           return Value();
                       });
    table.AddOperation("DateTime_Delay", {kDouble}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           controller.DateTime_Delay(arguments[0].real);
                           return Value();
                       });
    table.AddOperation("BitWise_BitIsSet", {kInteger, kInteger}, kBoolean,
                       [](DJController&, std::span<Value> arguments) {
                           return BooleanValue(BitHelpers::BitIsSet(Int(arguments[0]), Int(arguments[1])));
                       });
    table.AddOperation(
        "BitWise_ShiftLeft", {kInteger, kInteger, kInteger}, kInteger,
        [](DJController&, std::span<Value> arguments) {
            return Integer(BitHelpers::ShiftLeft(Int(arguments[0]), Int(arguments[1]), Int(arguments[2])));
        });
    table.AddOperation(
        "BitWise_ShiftRight", {kInteger, kInteger, kInteger}, kInteger,
        [](DJController&, std::span<Value> arguments) {
            return Integer(BitHelpers::ShiftRight(Int(arguments[0]), Int(arguments[1]), Int(arguments[2])));
        });
    // Each name in the table becomes an operation. BitClear and BitDiff share BitHelpers::BitDiff,
    // so a change to that function alters both. BitNAnd of 6 and 3 is ~(6 & 3) = ~2 = -3.
    for (const auto& [name, operation] : kBinaryBitOperations)
        table.AddOperation(name, {kInteger, kInteger}, kInteger,
                           [operation = operation](DJController&, std::span<Value> arguments) {
                               return Integer(operation(Int(arguments[0]), Int(arguments[1])));
                           });
    for (const auto& [name, operation] : kUnaryBitOperations)
        table.AddOperation(name, {kInteger}, kInteger,
                           [operation = operation](DJController&, std::span<Value> arguments) {
                               return Integer(operation(Int(arguments[0])));
                           });
    table.AddOperation("App_GetVersion", {}, kUInt32, [](DJController& controller, std::span<Value>) {
        // Packed as UInt32 directly: through Integer, a version of 2147483648 or more would turn
        // negative.
        return IntegerValue(TypeKind::UInt32, controller.App_GetVersion());
    });
    table.AddOperation("App_GetShortVersion", {}, kString, [](DJController& controller, std::span<Value>) {
        return StringValue(ScriptValues::Utf8(controller.App_GetShortVersion()));
    });
}

} // namespace

// Fills the table group by group, with the properties last. The handlers above receive the
// controller as a parameter at call time and capture none, so their rows are not tied to one
// DJController instance.
void DJController::AddControllerRows(ControllerInterface& table) {
    AddMemoryBlockRows(table);
    AddScriptCallRows(table);
    AddTimerRows(table);
    AddHelperRows(table);
    AddJogWheelInputRows(table);
    AddProperties(table);
}
