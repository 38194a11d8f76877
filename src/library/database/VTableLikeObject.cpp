/*
 * Gives tables and cursors their typed field wrappers, record moves and record buffer messages. A
 * getter picks the selector for its type and goes through ByName or AtIndex, which send it and
 * wrap the answer. Fields, moves and updates all work on one current record kept by the engine, so
 * moving also changes what field wrappers obtained earlier read. To add a record, blank the
 * buffer, set the fields, then call AddRecord; to change one, set its fields and call
 * UpdateRecord.
 */
#include "library/database/VTableLikeObject.h"

#include "library/database/ModV4CC.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache setBlank_Sel("setBlank:");
SelectorCache addRecord_Sel("addRecord");
SelectorCache recordCount_Sel("recordCount");
SelectorCache updateRecord_Sel("updateRecord");
SelectorCache firstRecord_Sel("firstRecord");
SelectorCache lastRecord_Sel("lastRecord");
SelectorCache prevRecord_Sel("prevRecord");
SelectorCache nextRecord_Sel("nextRecord");
SelectorCache varCharFieldForName_Sel("varCharFieldForName:");
SelectorCache longFieldForName_Sel("longFieldForName:");
SelectorCache booleanFieldForName_Sel("booleanFieldForName:");
SelectorCache byteFieldForName_Sel("byteFieldForName:");
SelectorCache ushortFieldForName_Sel("ushortFieldForName:");
SelectorCache textFieldForName_Sel("textFieldForName:");
SelectorCache ulongFieldForName_Sel("ulongFieldForName:");
SelectorCache varCharFieldAtIndex_Sel("varCharFieldAtIndex:");
SelectorCache longFieldAtIndex_Sel("longFieldAtIndex:");
SelectorCache booleanFieldAtIndex_Sel("booleanFieldAtIndex:");
SelectorCache byteFieldAtIndex_Sel("byteFieldAtIndex:");
SelectorCache ushortFieldAtIndex_Sel("ushortFieldAtIndex:");
SelectorCache textFieldAtIndex_Sel("textFieldAtIndex:");
SelectorCache ulongFieldAtIndex_Sel("ulongFieldAtIndex:");
} // namespace

// The pointer is never null, even for an unknown column: ask the wrapper's IsNil, not the pointer.
// The template can be defined here because it is private and the getters below are what use it.
template <typename Field>
std::unique_ptr<Field> VTableLikeObject::ByName(SelectorCache& selector, const QString& name) {
    return std::make_unique<Field>(FieldForName(selector.Get(), ModV4CC::NSStr(name)));
}

// Positions count from 1 but VField::ColumnIndex counts from 0, so a column whose index is 3 is
// fetched here with position 4.
template <typename Field>
std::unique_ptr<Field> VTableLikeObject::AtIndex(SelectorCache& selector, int32_t position) {
    return std::make_unique<Field>(FieldAtIndex(selector.Get(), position));
}

// The type in the selector and the type of the wrapper must match in each getter; a wrong pair
// would compile.
std::unique_ptr<VVarChar> VTableLikeObject::GetVarCharField(const QString& name) {
    return ByName<VVarChar>(varCharFieldForName_Sel, name);
}
std::unique_ptr<VLong> VTableLikeObject::GetLongField(const QString& name) {
    return ByName<VLong>(longFieldForName_Sel, name);
}
std::unique_ptr<VBoolean> VTableLikeObject::GetBooleanField(const QString& name) {
    return ByName<VBoolean>(booleanFieldForName_Sel, name);
}
std::unique_ptr<VByte> VTableLikeObject::GetByteField(const QString& name) {
    return ByName<VByte>(byteFieldForName_Sel, name);
}
std::unique_ptr<VUShort> VTableLikeObject::GetUShortField(const QString& name) {
    return ByName<VUShort>(ushortFieldForName_Sel, name);
}
std::unique_ptr<VText> VTableLikeObject::GetTextField(const QString& name) {
    return ByName<VText>(textFieldForName_Sel, name);
}
std::unique_ptr<VULong> VTableLikeObject::GetULongField(const QString& name) {
    return ByName<VULong>(ulongFieldForName_Sel, name);
}
// The position is passed on unchanged and without a range check here.
std::unique_ptr<VVarChar> VTableLikeObject::GetVarCharField(int32_t position) {
    return AtIndex<VVarChar>(varCharFieldAtIndex_Sel, position);
}
std::unique_ptr<VLong> VTableLikeObject::GetLongField(int32_t position) {
    return AtIndex<VLong>(longFieldAtIndex_Sel, position);
}
std::unique_ptr<VBoolean> VTableLikeObject::GetBooleanField(int32_t position) {
    return AtIndex<VBoolean>(booleanFieldAtIndex_Sel, position);
}
std::unique_ptr<VByte> VTableLikeObject::GetByteField(int32_t position) {
    return AtIndex<VByte>(byteFieldAtIndex_Sel, position);
}
std::unique_ptr<VUShort> VTableLikeObject::GetUShortField(int32_t position) {
    return AtIndex<VUShort>(ushortFieldAtIndex_Sel, position);
}
std::unique_ptr<VText> VTableLikeObject::GetTextField(int32_t position) {
    return AtIndex<VText>(textFieldAtIndex_Sel, position);
}
std::unique_ptr<VULong> VTableLikeObject::GetULongField(int32_t position) {
    return AtIndex<VULong>(ulongFieldAtIndex_Sel, position);
}

// Selectors ending in ForName: belong here, those ending in AtIndex: in FieldAtIndex. Both
// arguments travel as plain integers, so a mix-up would send a position where an object is
// expected.
NSID VTableLikeObject::FieldForName(int64_t selector, const NSID& name) {
    return NSID(objc_msgSend(ObjCRefAsInteger, selector, name.AsInteger()));
}

NSID VTableLikeObject::FieldAtIndex(int64_t selector, int32_t position) {
    return NSID(objc_msgSend(ObjCRefAsInteger, selector, int64_t(position)));
}

// Goes before the field setters when a record is built: blanking afterwards would lose what they
// had set.
void VTableLikeObject::SetBlank(int32_t mode) {
    objc_msgSend(ObjCRefAsInteger, setBlank_Sel.Get(), int64_t(mode));
}

// Narrowed to 32 bits, so a count above 2147483647 would not survive.
int32_t VTableLikeObject::RecordCount() {
    return int32_t(objc_msgSend(ObjCRefAsInteger, recordCount_Sel.Get()));
}

// Setting a field changes only the record buffer; this message is what stores the change in the
// current record.
void VTableLikeObject::UpdateRecord() {
    objc_msgSend(ObjCRefAsInteger, updateRecord_Sel.Get());
}

// Test the answer before reading fields, since an empty table or cursor gives false and has no
// current record.
bool VTableLikeObject::FirstRecord() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, firstRecord_Sel.Get()));
}

bool VTableLikeObject::LastRecord() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, lastRecord_Sel.Get()));
}

bool VTableLikeObject::PrevRecord() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, prevRecord_Sel.Get()));
}

// After FirstRecord on three records, this answers true twice, then false with the third record
// still current. A loop must therefore stop on the false, or it would read the last record again.
bool VTableLikeObject::NextRecord() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, nextRecord_Sel.Get()));
}

// Adds the buffer as a new record, whereas UpdateRecord changes the current one.
void VTableLikeObject::AddRecord() {
    objc_msgSend(ObjCRefAsInteger, addRecord_Sel.Get());
}
