/*
 * Holds what record sets have in common: the check that a set may still be used, the look-up of
 * its fields, and the message handlers that RecordSetMethods lists for a class definition. Each
 * handler first reaches its set through SetOf, which raises if the set is no longer usable, then
 * takes the database's mutex and calls the set. A field is made when first asked for and kept for
 * later look-ups.
 */
#include "sqlengine/RecordSet.h"

#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"
#include "sqlengine/Database.h"
#include "sqlengine/EngineErrors.h"
#include "sqlengine/Field.h"

#include <sqlite3.h>
#include <strings.h>

namespace platform::sqlengine {

RecordSet::RecordSet(std::shared_ptr<DatabaseState> database)
    : database_(std::move(database)), generation_(database_->generation) {}

void RecordSet::RequireUsable() const {
    if (dropped_)
        RaiseSqlite(SQLITE_MISUSE, "the table was dropped");
    // The generation tells a reopened database from the one this set was made on: a set made at
    // generation 0 stays unusable after a close raises it to 1, even though the database is open
    // again.
    if (!database_->open || database_->generation != generation_)
        RaiseSqlite(SQLITE_MISUSE, "the database was closed");
}

std::optional<size_t> RecordSet::ColumnNamed(std::string_view name) {
    const size_t count = ColumnCount();
    for (size_t column = 0; column < count; ++column) {
        const std::string& own = columns_[column].name;
        // Sizes are compared first because strncasecmp sees only the given number of bytes:
        // without that, "Art" would match a column called "Artist".
        if (own.size() == name.size() && strncasecmp(own.data(), name.data(), name.size()) == 0)
            return column;
    }
    return std::nullopt;
}

objrt::Id RecordSet::FieldAt(size_t column, const std::shared_ptr<RecordSet>& self) {
    if (column >= ColumnCount())
        return 0;
    if (fields_.size() <= column)
        fields_.resize(column + 1, 0);
    // An id of 0 marks a column whose field was not asked for yet, so repeated look-ups answer the
    // same object.
    if (!fields_[column])
        fields_[column] = NewFieldObject(self, column);
    return fields_[column];
}

// Each field holds a shared pointer to this set while the set owns the field, so neither goes away
// by itself until the set lets go of its fields here.
void RecordSet::ReleaseFields() {
    for (objrt::Id field : fields_)
        objrt::TryRelease(field);
    fields_.clear();
}

objrt::Id NewRecordSetObject(std::shared_ptr<RecordSet> set, const char* className) {
    auto object = std::make_shared<RecordSetObject>();
    object->set = std::move(set);
    return objrt::InsertShared(std::move(object), *objrt::LookUpClass(className));
}

void BindCell(sqlite3_stmt* statement, int parameter, FieldKind kind, const CellValue& value) {
    // SQLITE_STATIC makes SQLite read the caller's bytes without a copy, so they must stay in
    // place and unchanged until the statement is done with them or the parameter is bound anew.
    if (IsText(kind))
        sqlite3_bind_text(statement, parameter, value.text.data(), int(value.text.size()), SQLITE_STATIC);
    else
        sqlite3_bind_int64(statement, parameter, value.number);
}

RecordSet& SetOf(const objrt::Message& message) {
    RecordSet& set = *objrt::Receiver<RecordSetObject>(message).set;
    set.RequireUsable();
    return set;
}

namespace {

// Answers a shared pointer where SetOf gives a reference, since a new field needs a share in the
// set's ownership.
std::shared_ptr<RecordSet> SharedSetOf(const objrt::Message& message) {
    SetOf(message);
    return objrt::Receiver<RecordSetObject>(message).set;
}

objrt::Arg FieldForName(const objrt::Message& message) {
    const std::shared_ptr<RecordSet> set = SharedSetOf(message);
    const std::lock_guard lock(set->Database().mutex);
    const std::string name = objrt::StringValue(message.ArgOrZero(0));
    const std::optional<size_t> column = set->ColumnNamed(name);
    return column ? set->FieldAt(*column, set) : 0;
}

// Positions count from 1, the first column of a select.
objrt::Arg FieldAtIndex(const objrt::Message& message) {
    const std::shared_ptr<RecordSet> set = SharedSetOf(message);
    const std::lock_guard lock(set->Database().mutex);
    const objrt::Arg position = message.ArgOrZero(0);
    // Position 1 becomes column 0; 0 and negative positions answer nil, as FieldAt does for one
    // past the last column.
    return position >= 1 ? set->FieldAt(size_t(position - 1), set) : 0;
}

// The move is a template argument, so each direction becomes a plain function that fits the method
// table.
template <bool (RecordSet::*Move)()>
objrt::Arg MoveTo(const objrt::Message& message) {
    RecordSet& set = SetOf(message);
    const std::lock_guard lock(set.Database().mutex);
    return (set.*Move)() ? 1 : 0;
}

objrt::Arg RecordCount(const objrt::Message& message) {
    RecordSet& set = SetOf(message);
    const std::lock_guard lock(set.Database().mutex);
    return set.RecordCount();
}

objrt::Arg UpdateRecord(const objrt::Message& message) {
    RecordSet& set = SetOf(message);
    const std::lock_guard lock(set.Database().mutex);
    set.UpdateRecord();
    return 0;
}

} // namespace

std::vector<std::pair<std::string, objrt::Method>> RecordSetMethods() {
    std::vector<std::pair<std::string, objrt::Method>> methods;
    // Every field class's look-up finds the column whatever its kind.
    for (const char* type : {"varChar", "text", "boolean", "byte", "ushort", "long", "ulong"}) {
        methods.emplace_back(std::string(type) + "FieldForName:", FieldForName);
        methods.emplace_back(std::string(type) + "FieldAtIndex:", FieldAtIndex);
    }
    methods.emplace_back("recordCount", RecordCount);
    methods.emplace_back("firstRecord", MoveTo<&RecordSet::FirstRecord>);
    methods.emplace_back("lastRecord", MoveTo<&RecordSet::LastRecord>);
    methods.emplace_back("nextRecord", MoveTo<&RecordSet::NextRecord>);
    methods.emplace_back("prevRecord", MoveTo<&RecordSet::PrevRecord>);
    methods.emplace_back("updateRecord", UpdateRecord);
    return methods;
}

} // namespace platform::sqlengine
