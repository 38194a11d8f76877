/*
 * Drives the engine's database object: opening and closing, SQL, schema version, transactions,
 * tables and links between fields. Each method turns its arguments into 64-bit values, sends one
 * message to the wrapped id and narrows or wraps the answer. SQL with parameters first has its
 * values built into an array object by BoundValues. No lock is taken here: SongTrackRows, for one,
 * holds the kernel lock around its calls.
 */
#include "library/database/VDatabase.h"

#include "core/Exceptions.h"
#include "library/database/SelectorCache.h"

namespace {
// The constructor is constexpr, so these need no start-up code; a name is registered only when its
// method first runs.
SelectorCache tableForName_Sel("tableForName:");
SelectorCache createTable_Sel("createTable:");
SelectorCache sqlExecute_Sel("sqlExecute:");
SelectorCache sqlExecute_values_Sel("sqlExecute:values:");
SelectorCache setSchemaVersion_Sel("setSchemaVersion:");
SelectorCache schemaVersion_Sel("schemaVersion");
SelectorCache sqlSelect_cursorLocation_lockType_direction_Sel("sqlSelect:cursorLocation:lockType:direction:");
SelectorCache sqlSelect_cursorLocation_lockType_direction_values_Sel(
    "sqlSelect:cursorLocation:lockType:direction:values:");
SelectorCache isOpen_Sel("isOpen");
SelectorCache close_Sel("close");
SelectorCache open_Sel("open:");
SelectorCache flush_Sel("flush");
SelectorCache writeLogBack_Sel("writeLogBack");
SelectorCache setCollationAttribute_attrValue_Sel("setCollationAttribute:attrValue:");
SelectorCache createForeignKeyLink_keyField_ptrField_onDelete_onUpdate_temporary_Sel(
    "createForeignKeyLink:keyField:ptrField:onDelete:onUpdate:temporary:");
SelectorCache create_mode_segmentSize_Sel("create:mode:segmentSize:");
SelectorCache beginTransaction_Sel("beginTransaction");
SelectorCache rollback_Sel("rollback");
SelectorCache isInTransaction_Sel("isInTransaction");

// The id is read through the pointer, so a null field has to raise here, before the link's message
// is sent.
int64_t FieldId(const VField* field) {
    if (!field)
        throw NilObjectException(QStringLiteral("A link between fields was asked for with a nil field"));
    return field->ObjCRefAsInteger;
}
} // namespace

NSID VDatabase::TableForName(const NSID& name) {
    return NSID(objc_msgSend(ObjCRefAsInteger, tableForName_Sel.Get(), name.AsInteger()));
}

NSID VDatabase::CreateTable(const NSID& name) {
    return NSID(objc_msgSend(ObjCRefAsInteger, createTable_Sel.Get(), name.AsInteger()));
}

// The answer keeps its low 32 bits. For an UPDATE, SongTrackRows::WriteLong takes a result above 0
// to mean that a row was written.
int32_t VDatabase::SQLExecute(const NSID& sql) {
    return int32_t(objc_msgSend(ObjCRefAsInteger, sqlExecute_Sel.Get(), sql.AsInteger()));
}

int32_t VDatabase::SQLExecute(const NSID& sql, const SqlValues& values) {
    // Fetched before the array is built: a selector that cannot be registered raises before any
    // value object is made.
    const int64_t selector = sqlExecute_values_Sel.Get();
    // The array is autoreleased and valid only until the shared pool is replaced, so it is built
    // just before the send that uses it.
    const NSID array = BoundValues(values);
    return int32_t(objc_msgSend(ObjCRefAsInteger, selector, sql.AsInteger(), array.AsInteger()));
}

void VDatabase::SetSchemaVersion(int32_t version) {
    objc_msgSend(ObjCRefAsInteger, setSchemaVersion_Sel.Get(), int64_t(version));
}

int32_t VDatabase::SchemaVersion() {
    return int32_t(objc_msgSend(ObjCRefAsInteger, schemaVersion_Sel.Get()));
}

// The returned pointer is never null, even when the engine answers nil: callers test the cursor's
// IsNil before they read from it.
std::unique_ptr<VCursor> VDatabase::SQLSelect(const NSID& sql, int32_t cursorLocation, int32_t lockType,
                                              int32_t direction) {
    return std::make_unique<VCursor>(
        NSID(objc_msgSend(ObjCRefAsInteger, sqlSelect_cursorLocation_lockType_direction_Sel.Get(),
                          sql.AsInteger(), int64_t(cursorLocation), int64_t(lockType), int64_t(direction))));
}

std::unique_ptr<VCursor> VDatabase::SQLSelect(const NSID& sql, int32_t cursorLocation, int32_t lockType,
                                              int32_t direction, const SqlValues& values) {
    // The same order as in SQLExecute with values: selector, then array, then the send.
    const int64_t selector = sqlSelect_cursorLocation_lockType_direction_values_Sel.Get();
    const NSID array = BoundValues(values);
    return std::make_unique<VCursor>(
        NSID(objc_msgSend(ObjCRefAsInteger, selector, sql.AsInteger(), int64_t(cursorLocation),
                          int64_t(lockType), int64_t(direction), array.AsInteger())));
}

// Any answer other than 0 counts as true.
bool VDatabase::IsOpen() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, isOpen_Sel.Get()));
}

void VDatabase::Close() {
    objc_msgSend(ObjCRefAsInteger, close_Sel.Get());
}

void VDatabase::Open(const NSID& path) {
    objc_msgSend(ObjCRefAsInteger, open_Sel.Get(), path.AsInteger());
}

void VDatabase::Flush() {
    objc_msgSend(ObjCRefAsInteger, flush_Sel.Get());
}

void VDatabase::WriteLogBack() {
    objc_msgSend(ObjCRefAsInteger, writeLogBack_Sel.Get());
}

void VDatabase::SetCollationAttribute(int32_t attribute, int32_t value) {
    objc_msgSend(ObjCRefAsInteger, setCollationAttribute_attrValue_Sel.Get(), int64_t(attribute),
                 int64_t(value));
}

void VDatabase::CreateForeignKeyLink(const NSID& name, const VField* keyField, const VField* ptrField,
                                     int32_t onDelete, int32_t onUpdate, int32_t temporary) {
    // Selector and both field ids are settled before the send, so a null field leaves the engine
    // untouched. The six arguments that follow are the most a typed send accepts.
    const int64_t selector = createForeignKeyLink_keyField_ptrField_onDelete_onUpdate_temporary_Sel.Get();
    const int64_t key = FieldId(keyField);
    const int64_t pointer = FieldId(ptrField);
    objc_msgSend(ObjCRefAsInteger, selector, name.AsInteger(), key, pointer, int64_t(onDelete),
                 int64_t(onUpdate), int64_t(temporary));
}

// Mode and segment size are widened because the typed send takes nothing but 64-bit arguments;
// their values pass on unchecked.
void VDatabase::Create(const NSID& path, int32_t mode, int32_t segmentSize) {
    objc_msgSend(ObjCRefAsInteger, create_mode_segmentSize_Sel.Get(), path.AsInteger(), int64_t(mode),
                 int64_t(segmentSize));
}

void VDatabase::BeginTransaction() {
    objc_msgSend(ObjCRefAsInteger, beginTransaction_Sel.Get());
}

bool VDatabase::IsInTransaction() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, isInTransaction_Sel.Get()));
}

// A rollback also ends the savepoints begun inside the transaction, so a later RELEASE of one
// fails; the look-up savepoint in SongTrackRows catches that and logs it.
void VDatabase::Rollback() {
    objc_msgSend(ObjCRefAsInteger, rollback_Sel.Get());
}
