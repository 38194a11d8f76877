#pragma once
// The engine's field class "VField": one column of a table or cursor, reading and writing
// that column in the owner's current record. "value" answers a number for a numeric column
// and a string for a text one, whatever look-up the field was fetched with (a Boolean column
// fetched as VarChar still reads as 0 or 1). A text answer is a string the field reuses: it
// holds the value until the field's next answer, so reading many rows leaves nothing behind.
// Two additions of this engine pass texts as bytes, for callers that copy them at once and
// need no string object: "utf8Value:" (any column as text, like "stringValue") and
// "setUTF8Value:length:" (a text column only).
#include "sqlengine/RecordSet.h"

namespace platform::sqlengine {

objrt::ClassDefinition FieldClassDefinition();
// A new field object of the set's column, owned by the caller.
objrt::Id NewFieldObject(std::shared_ptr<RecordSet> owner, size_t column);
// The record set and column of a field object; raises for any other id.
std::pair<RecordSet*, size_t> FieldColumn(objrt::Id field);

} // namespace platform::sqlengine
