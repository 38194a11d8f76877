#pragma once
// One column of a table or cursor of the engine, reading and writing that column in its
// owner's current record. Not owned: the engine's table or cursor keeps the field, and a
// field of a dropped table or closed database raises CocoaException on use. Integers are 32
// bits as the engine passes them: a ULong of 2147483648 or more reads as a negative Integer
// with the same bits, and one set that way is stored as the unsigned value.
#include "library/database/NSObject.h"

class VField : public NSObject {
public:
    using NSObject::NSObject;

    void SetValue(bool value);
    void SetValue(int32_t value);
    // A text column's value: an NSString (ModV4CC::NSStr).
    virtual void SetValue(const NSID& value);
    // The same from the text itself, passed as UTF-8 bytes: no string object is made.
    // CocoaException for a numeric column.
    void SetText(const QString& text);
    void SetUTF8Text(QByteArrayView utf8);
    int32_t ValueAsInteger();
    bool ValueAsBoolean();
    // The text of a text column, a number's in decimal; NilObjectException for a nil wrapper.
    // One send, the bytes copied from where the engine keeps them.
    QString ValueAsString();
    bool IsNullable();
    void SetIsNullable(bool nullable);
    // The field's column in its owner, counted from 0 in the engine's order.
    int64_t ColumnIndex();
};

// The column types: the class only says which getter or creator made the wrapper.
class VVarChar : public VField {
public:
    using VField::VField;
};
class VBoolean : public VField {
public:
    using VField::VField;
};
class VUShort : public VField {
public:
    using VField::VField;
};
class VLong : public VField {
public:
    using VField::VField;
};
class VByte : public VField {
public:
    using VField::VField;
};
class VULong : public VField {
public:
    using VField::VField;
};

// Long text, written through its own message.
class VText : public VField {
public:
    using VField::VField;
    using VField::SetValue;
    void SetValue(const NSID& value) override;
};
