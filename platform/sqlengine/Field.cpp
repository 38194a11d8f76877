#include "sqlengine/Field.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/EngineErrors.h"

#include <sqlite3.h>

namespace platform::sqlengine {

namespace {

class FieldObject : public objrt::Object {
public:
    std::shared_ptr<RecordSet> owner;
    std::shared_ptr<const void> keptByAnswer; // the owner, for an answer that views its texts
    size_t column = 0;
    objrt::Id answer = 0; // the reused string
    std::shared_ptr<objrt::Object> answerObject;
    std::string copy; // the bytes of the last "utf8Value:" that are not kept by the owner

    ~FieldObject() override { objrt::TryRelease(answer); }

    RecordSet& Owner() const {
        owner->RequireUsable();
        return *owner;
    }

    objrt::Object& Answer() {
        if (!answer) {
            answer = objrt::NewOwnedString();
            answerObject = objrt::Find(answer);
        }
        return *answerObject;
    }

    // A copy the field keeps until its next answer, NUL-terminated.
    std::string_view Copied(std::string_view text) {
        copy.assign(text);
        return copy;
    }

    objrt::Arg TextAnswer(std::string_view text) {
        objrt::ReplaceStringValue(Answer(), text);
        return answer;
    }

    // The current record's text: a cursor's rows are kept unchanged for its life, so the
    // answer shows them where they lie rather than a copy.
    objrt::Arg ReadTextAnswer(RecordSet& set) {
        if (const std::optional<std::string_view> kept = set.KeptText(column)) {
            objrt::ViewStringValue(Answer(), *kept, keptByAnswer);
            return answer;
        }
        return TextAnswer(set.ReadText(column));
    }
};

FieldObject& FieldOf(const objrt::Message& message) {
    return objrt::Receiver<FieldObject>(message);
}

objrt::Arg Value(const objrt::Message& message) {
    FieldObject& field = FieldOf(message);
    RecordSet& owner = field.Owner();
    if (IsText(owner.KindOf(field.column)))
        return field.ReadTextAnswer(owner);
    return owner.ReadNumber(field.column);
}

// Any column as text: numbers in decimal.
objrt::Arg StringValue(const objrt::Message& message) {
    FieldObject& field = FieldOf(message);
    RecordSet& owner = field.Owner();
    if (IsText(owner.KindOf(field.column)))
        return field.ReadTextAnswer(owner);
    return field.TextAnswer(std::to_string(owner.ReadNumber(field.column)));
}

// The same as the bytes alone, for a caller that copies them at once: no string object. The
// answer is the address of the UTF-8 bytes with a NUL after them, valid until the next message
// to the field or its table or cursor; their length goes to the address the argument holds.
objrt::Arg UTF8Value(const objrt::Message& message) {
    FieldObject& field = FieldOf(message);
    RecordSet& owner = field.Owner();
    std::string_view text;
    if (IsText(owner.KindOf(field.column))) {
        const std::optional<std::string_view> kept = owner.KeptText(field.column);
        text = kept ? *kept : field.Copied(owner.ReadText(field.column));
    } else {
        text = field.Copied(std::to_string(owner.ReadNumber(field.column)));
    }
    if (auto* length = reinterpret_cast<int64_t*>(message.ArgOrZero(0)))
        *length = int64_t(text.size());
    return reinterpret_cast<objrt::Arg>(text.data());
}

// Sets a text column from UTF-8 bytes at an address, with their length: no string object.
objrt::Arg SetUTF8Value(const objrt::Message& message) {
    FieldObject& field = FieldOf(message);
    RecordSet& owner = field.Owner();
    const auto* bytes = reinterpret_cast<const char*>(message.ArgOrZero(0));
    const objrt::Arg length = message.ArgOrZero(1);
    if (!bytes && length != 0)
        objrt::Raise(objrt::kInvalidArgumentException, "setUTF8Value:length: with a nil address");
    if (length < 0)
        objrt::Raise(objrt::kInvalidArgumentException, "setUTF8Value:length: with a negative length");
    if (!IsText(owner.KindOf(field.column)))
        RaiseSqlite(SQLITE_MISMATCH, "setUTF8Value:length: on a numeric column");
    owner.Write(field.column, 0, std::string_view(bytes ? bytes : "", size_t(length)));
    return 0;
}

objrt::Arg SetValue(const objrt::Message& message) {
    FieldObject& field = FieldOf(message);
    RecordSet& owner = field.Owner();
    const FieldKind kind = owner.KindOf(field.column);
    if (IsText(kind)) {
        std::shared_ptr<objrt::Object> string;
        owner.Write(field.column, 0, objrt::StringView(message.ArgOrZero(0), string));
    } else {
        owner.Write(field.column, Narrowed(kind, message.ArgOrZero(0)), {});
    }
    return 0;
}

// The field's column in its table or cursor, counted from 0.
objrt::Arg ColumnIndex(const objrt::Message& message) {
    return objrt::Arg(FieldOf(message).column);
}

// Every column of the engine is NOT NULL with a blank default.
objrt::Arg IsNullable(const objrt::Message& message) {
    FieldOf(message).Owner();
    return 0;
}

objrt::Arg SetIsNullable(const objrt::Message& message) {
    FieldOf(message).Owner();
    if (message.ArgOrZero(0) != 0)
        RaiseSqlite(SQLITE_MISUSE, "the engine's columns hold no NULL: a column cannot be made nullable");
    return 0;
}

} // namespace

objrt::ClassDefinition FieldClassDefinition() {
    objrt::ClassDefinition definition;
    definition.name = "VField";
    definition.superclass = "NSObject";
    definition.instanceMethods = {{"value", Value},
                                  {"stringValue", StringValue},
                                  {"setValue:", SetValue},
                                  {"setStringValue:", SetValue},
                                  {"isNullable", IsNullable},
                                  {"setIsNullable:", SetIsNullable},
                                  {"utf8Value:", UTF8Value},
                                  {"setUTF8Value:length:", SetUTF8Value},
                                  {"columnIndex", ColumnIndex}};
    return definition;
}

std::pair<RecordSet*, size_t> FieldColumn(objrt::Id field) {
    const std::shared_ptr<objrt::Object> object = objrt::Find(field);
    const auto* found = dynamic_cast<const FieldObject*>(object.get());
    if (!found)
        objrt::Raise(objrt::kInvalidArgumentException,
                     field ? "an object that is no field where a field is needed"
                           : "a nil field where a field is needed");
    found->owner->RequireUsable();
    return {found->owner.get(), found->column};
}

objrt::Id NewFieldObject(std::shared_ptr<RecordSet> owner, size_t column) {
    static const objrt::Class* fieldClass = objrt::LookUpClass("VField");
    auto field = std::make_shared<FieldObject>();
    field->owner = std::move(owner);
    field->keptByAnswer = field->owner;
    field->column = column;
    return objrt::InsertShared(std::move(field), *fieldClass);
}

} // namespace platform::sqlengine
