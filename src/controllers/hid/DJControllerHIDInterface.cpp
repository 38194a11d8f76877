// The rows DJControllerHID adds to its binding table: its scripts' calls on the device.
#include "controllers/ControllerInterface.h"
#include "controllers/ScriptValues.h"
#include "controllers/hid/DJControllerHID.h"

using namespace platform::script;
using namespace InterfaceTypes;

namespace {

// Callbacks are given the base type. The cast is unchecked and holds because these rows go only
// into the table that DJControllerHID::Interface returns.
DJControllerHID& HID(DJController& controller) {
    return static_cast<DJControllerHID&>(controller);
}

// The element's Integer answers, each a call of one cookie.
const std::pair<const char*, DJControllerHID::ElementInteger> kIntegerAnswers[] = {
    {"HIDElement_GetValue", &HIDElement::Value},
    {"HIDElement_ElementHasANullState", &HIDElement::ElementHasANullState},
    {"HIDElement_ElementHasAPreferredState", &HIDElement::ElementHasAPreferredState},
    {"HIDElement_ElementWrapsAround", &HIDElement::ElementWrapsAround},
    {"HIDElement_ExponentForUnits", &HIDElement::ExponentForUnits},
    {"HIDElement_HIDUsage", &HIDElement::HIDUsage},
    {"HIDElement_HIDUsagePage", &HIDElement::HIDUsagePage},
    {"HIDElement_MaxValuePossible", &HIDElement::MaxValuePossible},
    {"HIDElement_MinValuePossible", &HIDElement::MinValuePossible},
    {"HIDElement_ReportsAreRelativeToLastReport", &HIDElement::ReportsAreRelativeToLastReport},
    {"HIDElement_ScaledMaxValuePossible", &HIDElement::ScaledMaxValuePossible},
    {"HIDElement_ScaledMinValuePossible", &HIDElement::ScaledMinValuePossible},
    {"HIDElement_SizeOfDataInBits", &HIDElement::SizeOfDataInBits},
    {"HIDElement_Type", &HIDElement::Type},
    {"HIDElement_UnitsValueIsReportedIn", &HIDElement::UnitsValueIsReportedIn},
    {"HIDElement_ValuesAreNonLinearToElementMovement", &HIDElement::ValuesAreNonLinearToElementMovement},
};

// Kept apart from the Integer answers because the member pointers have another type. Each name
// serves twice: as the name scripts call, and in the log line for an absent cookie.
const std::pair<const char*, DJControllerHID::ElementText> kTextAnswers[] = {
    {"HIDElement_Name", &HIDElement::Name},
    {"HIDElement_TypeAsString", &HIDElement::TypeAsString},
    {"HIDElement_UsageAsString", &HIDElement::UsageAsString},
};

// The transaction calls that take only a cookie.
const std::pair<const char*, int32_t (DJControllerHID::*)(int32_t)> kTransactionCalls[] = {
    {"HIDElement_TransactionAddThisElement", &DJControllerHID::HIDElement_TransactionAddThisElement},
    {"HIDElement_TransactionClear", &DJControllerHID::HIDElement_TransactionClear},
    {"HIDElement_TransactionCommit", &DJControllerHID::HIDElement_TransactionCommit},
};

// The three integers are cookie, size and handle, in that order. As they share one type, the
// compiler would not notice two of them swapped.
const std::pair<const char*, int32_t (DJControllerHID::*)(int32_t, int32_t, int32_t)> kLongValueCalls[] = {
    {"HIDElement_SetLongValue", &DJControllerHID::HIDElement_SetLongValue},
    {"HIDElement_TransactionSetLongValue", &DJControllerHID::HIDElement_TransactionSetLongValue},
};

// Registers each device call with its name, argument types, result type and callback. A callback
// reads its arguments by position without counting them, so the type list and the indexes must
// agree: three kInteger entries go with arguments[0] to arguments[2]. A further call of a shape
// that has a table above needs only a new entry there.
void AddHIDRows(ControllerInterface& table) {
    // The capture copies the member pointer into the callback, which is used long after this loop
    // has ended.
    for (const auto& [name, call] : kTransactionCalls)
        table.AddOperation(
            name, {kInteger}, kInteger, [call = call](DJController& controller, std::span<Value> arguments) {
                // The parentheses around the member access are needed, since a function call binds
                // more tightly than the .* operator.
                return IntegerValue(TypeKind::Int32, (HID(controller).*call)(Int(arguments[0])));
            });
    table.AddOperation(
        "HIDElement_TransactionSetValue", {kInteger, kInteger}, kInteger,
        [](DJController& controller, std::span<Value> arguments) {
            // The cookie comes first and the new value second, and the status goes back to the
            // script as an Int32.
            return IntegerValue(
                TypeKind::Int32,
                HID(controller).HIDElement_TransactionSetValue(Int(arguments[0]), Int(arguments[1])));
        });
    table.AddOperation("HIDElement_SetValue", {kInteger, kInteger}, kVoid,
                       [](DJController& controller, std::span<Value> arguments) {
                           HID(controller).HIDElement_SetValue(Int(arguments[0]), Int(arguments[1]));
                           // A kVoid row still has to return a Value, so it hands back a default
                           // one.
                           return Value();
                       });
    // One method answers for this whole table, so the callback carries the name along for the log
    // line. It points to a string literal and therefore stays valid for the life of the program.
    for (const auto& [name, answer] : kIntegerAnswers)
        table.AddOperation(
            name, {kInteger}, kInteger,
            [name = name, answer = answer](DJController& controller, std::span<Value> arguments) {
                // An absent cookie arrives in the script as -1, which is also a possible Int32
                // answer; HIDElement_Exists tells the two cases apart.
                return IntegerValue(TypeKind::Int32,
                                    HID(controller).HIDElement_Integer(name, answer, Int(arguments[0])));
            });
    for (const auto& [name, answer] : kTextAnswers)
        table.AddOperation(
            name, {kInteger}, kString,
            [name = name, answer = answer](DJController& controller, std::span<Value> arguments) {
                // The QString turns into UTF-8 bytes here, the form the engine's texts have. For
                // an absent cookie the script gets an empty text.
                return StringValue(
                    ScriptValues::Utf8(HID(controller).HIDElement_Text(name, answer, Int(arguments[0]))));
            });
    table.AddOperation("HIDElement_Exists", {kInteger}, kBoolean,
                       [](DJController& controller, std::span<Value> arguments) {
                           // The one element call that neither logs nor throws when there is no
                           // device, so scripts can use it to probe a cookie first.
                           return BooleanValue(HID(controller).HIDElement_Exists(Int(arguments[0])));
                       });
    for (const auto& [name, call] : kLongValueCalls)
        table.AddOperation(name, {kInteger, kInteger, kInteger}, kInteger,
                           [call = call](DJController& controller, std::span<Value> arguments) {
                               return IntegerValue(TypeKind::Int32, (HID(controller).*call)(
                                                                        Int(arguments[0]), Int(arguments[1]),
                                                                        Int(arguments[2])));
                           });
    table.AddOperation("HIDDevice_SetReport", {kInteger, kInteger, kInteger}, kInteger,
                       [](DJController& controller, std::span<Value> arguments) {
                           // The casts keep the bit pattern of the script's signed integers: 2
                           // stays 2, while -1 becomes 4294967295. The handle stays signed, as the
                           // block lookup expects.
                           return IntegerValue(TypeKind::Int32,
                                               HID(controller)
                                                   .HIDDevice_SetReport(uint32_t(Int(arguments[0])),
                                                                        uint32_t(Int(arguments[1])),
                                                                        Int(arguments[2])));
                       });
}

} // namespace

const ControllerInterface& DJControllerHID::Interface() const {
    // The lambda runs once, on the first call, and later calls from any HID controller get the
    // same table. Rows must therefore hold no state of a single controller; the one concerned
    // comes in as the callback's argument.
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        AddHIDRows(rows);
        return rows;
    }();
    return table;
}
