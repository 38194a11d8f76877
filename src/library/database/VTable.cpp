/*
 * Adds columns to a table, and whole records, by messages to the engine's table object. A creator
 * turns the column name into an NSString, sends it with the selector of the column type, and wraps
 * the field the engine answers. The caller owns that wrapper, while the field itself stays the
 * engine's. Column order follows call order, and AddRecordValues depends on it because its values
 * carry no names.
 */
#include "library/database/VTable.h"

#include "library/database/ModV4CC.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache createBooleanField_Sel("createBooleanField:");
SelectorCache createByteField_Sel("createByteField:");
SelectorCache createUShortField_Sel("createUShortField:");
SelectorCache createLongField_Sel("createLongField:");
SelectorCache createULongField_Sel("createULongField:");
SelectorCache createULongField_flags_Sel("createULongField:flags:");
SelectorCache createTextField_segmentSize_Sel("createTextField:segmentSize:");
SelectorCache createVarCharField_maxLength_Sel("createVarCharField:maxLength:");
SelectorCache addRecordValues_count_Sel("addRecordValues:count:");
} // namespace

// The selector decides the column type in the file, the template argument only the wrapper's
// class. The compiler does not check that the two agree, so change them together.
std::unique_ptr<VBoolean> VTable::CreateBooleanField(const QString& name) {
    return std::make_unique<VBoolean>(CreateFieldForName(createBooleanField_Sel.Get(), ModV4CC::NSStr(name)));
}

std::unique_ptr<VByte> VTable::CreateByteField(const QString& name) {
    return std::make_unique<VByte>(CreateFieldForName(createByteField_Sel.Get(), ModV4CC::NSStr(name)));
}

std::unique_ptr<VUShort> VTable::CreateUShortField(const QString& name) {
    return std::make_unique<VUShort>(CreateFieldForName(createUShortField_Sel.Get(), ModV4CC::NSStr(name)));
}

std::unique_ptr<VLong> VTable::CreateLongField(const QString& name) {
    return std::make_unique<VLong>(CreateFieldForName(createLongField_Sel.Get(), ModV4CC::NSStr(name)));
}

std::unique_ptr<VULong> VTable::CreateULongField(const QString& name) {
    return std::make_unique<VULong>(CreateFieldForName(createULongField_Sel.Get(), ModV4CC::NSStr(name)));
}

// Of the values the library passes, 6 contains the 4 and so asks for unique values; 3 contains the
// 2 but not the 4, so repeats are allowed.
std::unique_ptr<VULong> VTable::CreateULongField(const QString& name, int32_t flags) {
    return std::make_unique<VULong>(
        CreateFieldForNameWithFlags(createULongField_flags_Sel.Get(), ModV4CC::NSStr(name), flags));
}

// Sent from here because FieldForName-style helpers take only a name, or a name and flags; the
// size is the message's second argument.
std::unique_ptr<VText> VTable::CreateTextField(const QString& name, int32_t segmentSize) {
    const int64_t selector = createTextField_segmentSize_Sel.Get();
    const NSID text = ModV4CC::NSStr(name);
    return std::make_unique<VText>(
        NSID(objc_msgSend(ObjCRefAsInteger, selector, text.AsInteger(), int64_t(segmentSize))));
}

std::unique_ptr<VVarChar> VTable::CreateVarCharField(const QString& name, int32_t maxLength) {
    const int64_t selector = createVarCharField_maxLength_Sel.Get();
    const NSID text = ModV4CC::NSStr(name);
    return std::make_unique<VVarChar>(
        NSID(objc_msgSend(ObjCRefAsInteger, selector, text.AsInteger(), int64_t(maxLength))));
}

// The second argument counts values, not bytes. With three values, the first three columns are set
// in the order they were created and the rest are blank. The span's storage must outlive the send.
void VTable::AddRecordValues(std::span<const platform::sqlengine::SentValue> values) {
    objc_msgSend(ObjCRefAsInteger, addRecordValues_count_Sel.Get(), reinterpret_cast<int64_t>(values.data()),
                 int64_t(values.size()));
}

// For selectors with exactly one argument, the name. One that expects more would read arguments
// that were not passed.
NSID VTable::CreateFieldForName(int64_t selector, const NSID& name) {
    return NSID(objc_msgSend(ObjCRefAsInteger, selector, name.AsInteger()));
}

NSID VTable::CreateFieldForNameWithFlags(int64_t selector, const NSID& name, int32_t flags) {
    return NSID(objc_msgSend(ObjCRefAsInteger, selector, name.AsInteger(), int64_t(flags)));
}
