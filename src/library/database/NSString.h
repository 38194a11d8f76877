#pragma once
// A wrapper of an NSString id, owned only when its creator says so.
#include "library/database/NSObject.h"

class NSString : public NSObject {
public:
    using NSObject::NSObject;
    // The string's text, copied at once; NilObjectException for a nil string.
    QString UTF8String();
};
