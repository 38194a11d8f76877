/*
 * Reads and writes one column by sending a message to the engine's field object. Each method pairs
 * the wrapper's object number with a cached selector and passes its arguments as 64-bit integers;
 * an answer comes back the same way and is narrowed, tested or used as an address here. Nothing is
 * kept on this side, so a read shows whatever the owner's current record holds at that moment.
 */
#include "library/database/VField.h"

#include "core/Exceptions.h"
#include "library/database/SelectorCache.h"

#include <QStringEncoder>
#include <array>

namespace {
SelectorCache setValue_Sel("setValue:");
SelectorCache value_Sel("value");
SelectorCache isNullable_Sel("isNullable");
SelectorCache setIsNullable_Sel("setIsNullable:");
SelectorCache setStringValue_Sel("setStringValue:");
SelectorCache utf8Value_Sel("utf8Value:");
SelectorCache setUTF8Value_length_Sel("setUTF8Value:length:");
SelectorCache columnIndex_Sel("columnIndex");

// Texts this long or shorter are made UTF-8 on the stack.
constexpr qsizetype kShortText = 256;
} // namespace

void VField::SetValue(bool value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), int64_t(value ? 1 : 0));
}

// Widened with its sign: -1 goes out as -1 in 64 bits, not as 4294967295.
void VField::SetValue(int32_t value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), int64_t(value));
}

void VField::SetValue(const NSID& value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), value.AsInteger());
}

// A ULong of 3000000000 comes back as -1294967296; casting the result to uint32_t restores it.
int32_t VField::ValueAsInteger() {
    // The low 32 bits, as the engine's Integer has them.
    return int32_t(uint32_t(objc_msgSend(ObjCRefAsInteger, value_Sel.Get())));
}

bool VField::ValueAsBoolean() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, value_Sel.Get()));
}

// The engine answers the address of the bytes and writes their count into `length`. The count
// decides where the text ends, so no closing zero is needed.
QString VField::ValueAsString() {
    int64_t length = 0;
    const int64_t bytes =
        objc_msgSend(ObjCRefAsInteger, utf8Value_Sel.Get(), reinterpret_cast<int64_t>(&length));
    if (bytes == 0)
        throw NilObjectException(QStringLiteral("A nil text from the database bridge"));
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

// 256 UTF-16 units need at most 768 bytes, which is the buffer's size; a surrogate pair takes four
// bytes for two units and stays within that. A text of 257 units goes through a QByteArray
// instead, which lives until the call returns.
void VField::SetText(const QString& text) {
    if (text.size() > kShortText) {
        SetUTF8Text(text.toUtf8());
        return;
    }
    std::array<char, kShortText * 3> utf8; // at most three bytes for each UTF-16 unit
    QStringEncoder encoder(QStringEncoder::Utf8);
    const char* end = encoder.appendToBuffer(utf8.data(), text);
    SetUTF8Text(QByteArrayView(utf8.data(), end - utf8.data()));
}

void VField::SetUTF8Text(QByteArrayView utf8) {
    objc_msgSend(ObjCRefAsInteger, setUTF8Value_length_Sel.Get(), reinterpret_cast<int64_t>(utf8.data()),
                 int64_t(utf8.size()));
}

bool VField::IsNullable() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, isNullable_Sel.Get()));
}

void VField::SetIsNullable(bool nullable) {
    objc_msgSend(ObjCRefAsInteger, setIsNullable_Sel.Get(), int64_t(nullable ? 1 : 0));
}

int64_t VField::ColumnIndex() {
    return objc_msgSend(ObjCRefAsInteger, columnIndex_Sel.Get());
}

// Being virtual, this is reached through a VField reference too. The bool and integer overloads
// still send setValue:.
void VText::SetValue(const NSID& value) {
    objc_msgSend(ObjCRefAsInteger, setStringValue_Sel.Get(), value.AsInteger());
}
