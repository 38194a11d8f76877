/*
 * Converts values between Qt and the script engine, and reduces a script value to a text key.
 * Texts cross as UTF-8 bytes in both directions, and a type without a counterpart becomes a
 * default Value instead of an error. Keys of texts and numbers start with different letters, so
 * the text 3 and the number 3 stay apart.
 */
#include "controllers/ScriptValues.h"

#include <cmath>

using namespace platform::script;

namespace ScriptValues {

Value FromQVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return BooleanValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        return IntegerValue(TypeKind::Int32, value.toInt());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return IntegerValue(TypeKind::UInt32, value.toUInt());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return IntegerValue(TypeKind::Int64, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // The engine keeps unsigned 64-bit numbers in a signed field: 18446744073709551615 goes in
        // as -1, and Key casts it back before printing.
        return IntegerValue(TypeKind::UInt64, int64_t(value.toULongLong()));
    case QMetaType::Float:
        return RealValue(TypeKind::Single, value.toFloat());
    case QMetaType::Double:
        return RealValue(TypeKind::Double, value.toDouble());
    case QMetaType::QString:
        return StringValue(Utf8(value.toString()));
    case QMetaType::QByteArray:
        return StringValue(value.toByteArray().toStdString());
    default:
        return Value();
    }
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString FromUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string Key(const Value& value) {
    // Arrays share one key, whatever they hold.
    if (value.IsArray())
        return "array";
    if (value.kind == TypeKind::String)
        return "s" + value.Text();
    if (value.kind == TypeKind::Boolean)
        return value.integer ? "b1" : "b0";
    if (IsReal(value.kind)) {
        const double real = value.real;
        // A whole real gets the integers' key: 3.0 gives n3, as the integer 3 does. The bound
        // keeps the cast within int64_t. NaN fails the first test and infinity the second, so both
        // take the r form.
        if (std::trunc(real) == real && std::fabs(real) < 9.2e18)
            return "n" + std::to_string(int64_t(real));
        return "r" + ToText(value);
    }
    if (value.kind == TypeKind::UInt64 && value.integer < 0)
        return "n" + std::to_string(uint64_t(value.integer));
    if (IsInteger(value.kind))
        return "n" + std::to_string(value.integer);
    return "nil";
}

} // namespace ScriptValues
