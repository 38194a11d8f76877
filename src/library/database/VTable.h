#pragma once
// One table of a song database, made from the engine's answer to CreateTable or TableForName:
// not owned. The creators add its columns in the order they are called.
#include "library/database/VTableLikeObject.h"
#include "sqlengine/SentRecord.h"

#include <span>

class VTable : public VTableLikeObject {
public:
    using VTableLikeObject::VTableLikeObject;

    std::unique_ptr<VBoolean> CreateBooleanField(const QString& name);
    std::unique_ptr<VByte> CreateByteField(const QString& name);
    std::unique_ptr<VUShort> CreateUShortField(const QString& name);
    std::unique_ptr<VLong> CreateLongField(const QString& name);
    std::unique_ptr<VULong> CreateULongField(const QString& name);
    // Flags: 4 the values are unique (an index that refuses repeats), 2 an index that allows
    // them; the library passes 6 and 3.
    std::unique_ptr<VULong> CreateULongField(const QString& name, int32_t flags);
    // The segment size is the old engine's: texts are stored whole.
    std::unique_ptr<VText> CreateTextField(const QString& name, int32_t segmentSize);
    // Texts longer than the maximum length are stored whole too.
    std::unique_ptr<VVarChar> CreateVarCharField(const QString& name, int32_t maxLength);

    // Sets the record buffer from the values (in column order, the columns after them blank)
    // and adds it: one message for the whole record.
    void AddRecordValues(std::span<const platform::sqlengine::SentValue> values);

    NSID CreateFieldForName(int64_t selector, const NSID& name);
    NSID CreateFieldForNameWithFlags(int64_t selector, const NSID& name, int32_t flags);
};
