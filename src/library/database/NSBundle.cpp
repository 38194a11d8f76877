/*
 * Puts questions to a bundle as runtime messages and turns the raw answers into Qt strings and a
 * bool.
 */
#include "library/database/NSBundle.h"

#include "library/database/NSString.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache executablePath_Sel("executablePath");
SelectorCache pathUTF8String_Sel("UTF8String");
SelectorCache load_Sel("load");
SelectorCache loadFailureReason_Sel("loadFailureReason");
} // namespace

QString NSBundle::ExecutablePath() {
    const int64_t path = objc_msgSend(ObjCRefAsInteger, executablePath_Sel.Get());
    // UTF8String answers the address of a C string, not an object; NSID only reads it here, and
    // raises when it is nil.
    return NSID(objc_msgSend(path, pathUTF8String_Sel.Get())).AsUTF8CString();
}

bool NSBundle::Load() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, load_Sel.Get()));
}

QString NSBundle::LoadFailureReason() {
    const NSID reason(objc_msgSend(ObjCRefAsInteger, loadFailureReason_Sel.Get()));
    return reason.IsNil() ? QString() : NSString(reason).UTF8String();
}
