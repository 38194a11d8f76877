/*
 * Asks the wrapped string object for its UTF-8 bytes and copies them into a QString.
 */
#include "library/database/NSString.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache UTF8String_Sel("UTF8String");
}

QString NSString::UTF8String() {
    return NSID(objc_msgSend(ObjCRefAsInteger, UTF8String_Sel.Get())).AsUTF8CString();
}
