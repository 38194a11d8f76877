#pragma once
// The result of a select: every row read at its first use, so that any record can be
// reached. Records count from 0 and a new cursor stands on the first one. A cursor over one
// table's columns writes changed values back with UpdateRecord; a join refuses to.
#include "library/database/VTableLikeObject.h"

class VCursor : public VTableLikeObject {
public:
    using VTableLikeObject::VTableLikeObject;

    // CocoaException (SQLITE_RANGE) for a position outside the records.
    void SetPosition(int32_t position);
};
