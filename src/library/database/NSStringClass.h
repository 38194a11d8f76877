#pragma once
// The NSString class, which makes autoreleased strings from UTF-8 text.
#include "library/database/ObjCClass.h"

class NSStringClass : public ObjCClass {
public:
    // `className` is "NSString"; registers its selector at once.
    explicit NSStringClass(const QString& className);
    // A new autoreleased string of the text: valid until the current pool drains.
    NSID StringWithUTF8String(const QString& text);

    int64_t StringWithUTF8String_Sel = 0;
};
