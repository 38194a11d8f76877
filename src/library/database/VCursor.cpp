/*
 * Moves a cursor to a record with one send, the position widened to a 64-bit argument.
 */
#include "library/database/VCursor.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache setPosition_Sel("setPosition:");
}

void VCursor::SetPosition(int32_t position) {
    objc_msgSend(ObjCRefAsInteger, setPosition_Sel.Get(), int64_t(position));
}
