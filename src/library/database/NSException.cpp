/*
 * Reads an exception's name and reason by message, each answer being a string object that NSString
 * turns into a QString.
 */
#include "library/database/NSException.h"

#include "library/database/NSString.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache name_Sel("name");
SelectorCache reason_Sel("reason");
} // namespace

QString NSException::Name() {
    return NSString(NSID(objc_msgSend(ObjCRefAsInteger, name_Sel.Get()))).UTF8String();
}

QString NSException::Reason() {
    return NSString(NSID(objc_msgSend(ObjCRefAsInteger, reason_Sel.Get()))).UTF8String();
}
