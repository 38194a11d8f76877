#pragma once
// What tables and cursors of the engine share: typed field wrappers by name and by position
// (from 1, the first column of a select), the record count, moves, and the record buffer's
// update. Not owned. A column the engine does not know gives a wrapper whose IsNil is True.
#include "library/database/SelectorCache.h"
#include "library/database/VField.h"

#include <memory>

class VTableLikeObject : public NSObject {
public:
    using NSObject::NSObject;

    std::unique_ptr<VVarChar> GetVarCharField(const QString& name);
    std::unique_ptr<VLong> GetLongField(const QString& name);
    std::unique_ptr<VBoolean> GetBooleanField(const QString& name);
    std::unique_ptr<VByte> GetByteField(const QString& name);
    std::unique_ptr<VUShort> GetUShortField(const QString& name);
    std::unique_ptr<VText> GetTextField(const QString& name);
    std::unique_ptr<VULong> GetULongField(const QString& name);
    std::unique_ptr<VVarChar> GetVarCharField(int32_t position);
    std::unique_ptr<VLong> GetLongField(int32_t position);
    std::unique_ptr<VBoolean> GetBooleanField(int32_t position);
    std::unique_ptr<VByte> GetByteField(int32_t position);
    std::unique_ptr<VUShort> GetUShortField(int32_t position);
    std::unique_ptr<VText> GetTextField(int32_t position);
    std::unique_ptr<VULong> GetULongField(int32_t position);

    // Send `selector` with the one argument and answer the engine's field.
    NSID FieldForName(int64_t selector, const NSID& name);
    NSID FieldAtIndex(int64_t selector, int32_t position);

    void SetBlank(int32_t mode);
    int32_t RecordCount();
    void UpdateRecord();
    // False, and the current record unchanged, past either end or with no records.
    bool FirstRecord();
    bool LastRecord();
    bool PrevRecord();
    bool NextRecord();
    void AddRecord();

private:
    template <typename Field>
    std::unique_ptr<Field> ByName(SelectorCache& selector, const QString& name);
    template <typename Field>
    std::unique_ptr<Field> AtIndex(SelectorCache& selector, int32_t position);
};
