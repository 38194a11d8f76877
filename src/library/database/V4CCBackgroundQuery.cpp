/*
 * Hands a select to the engine's background query object and reads back its outcome, one send per
 * method. The setters come first, RunThread then starts the task, and the three getters are for
 * after its notice. An exception raised inside a send comes out as CocoaException.
 */
#include "library/database/V4CCBackgroundQuery.h"

#include "library/database/SelectorCache.h"

namespace {
SelectorCache setTaskWeight_Sel("setTaskWeight:");
SelectorCache setMPQueueID_Sel("setMPQueueID:");
SelectorCache setInDatabase_Sel("setInDatabase:");
SelectorCache setInSQLText_Sel("setInSQLText:");
SelectorCache setInValues_Sel("setInValues:");
SelectorCache outResultsCursor_Sel("outResultsCursor");
SelectorCache outErrorName_Sel("outErrorName");
SelectorCache outErrorReason_Sel("outErrorReason");
SelectorCache runThread_Sel("runThread");
} // namespace

void V4CCBackgroundQuery::SetTaskWeight(int64_t weight) {
    objc_msgSend(ObjCRefAsInteger, setTaskWeight_Sel.Get(), weight);
}

void V4CCBackgroundQuery::SetMPQueueID(int64_t queue) {
    objc_msgSend(ObjCRefAsInteger, setMPQueueID_Sel.Get(), queue);
}

void V4CCBackgroundQuery::SetInDatabase(int64_t database) {
    objc_msgSend(ObjCRefAsInteger, setInDatabase_Sel.Get(), database);
}

// The text's id goes over as a plain integer: this wrapper neither retains it nor keeps a copy.
void V4CCBackgroundQuery::SetInSQLText(int64_t text) {
    objc_msgSend(ObjCRefAsInteger, setInSQLText_Sel.Get(), text);
}

void V4CCBackgroundQuery::SetInValues(int64_t values) {
    objc_msgSend(ObjCRefAsInteger, setInValues_Sel.Get(), values);
}

// The bare id comes back without a wrapper, so nothing here releases it.
int64_t V4CCBackgroundQuery::OutResultsCursor() {
    return objc_msgSend(ObjCRefAsInteger, outResultsCursor_Sel.Get());
}

int64_t V4CCBackgroundQuery::OutErrorName() {
    return objc_msgSend(ObjCRefAsInteger, outErrorName_Sel.Get());
}

int64_t V4CCBackgroundQuery::OutErrorReason() {
    return objc_msgSend(ObjCRefAsInteger, outErrorReason_Sel.Get());
}

// The status is the low 32 bits of the 64-bit answer: 4294967295 would come back as -1.
int32_t V4CCBackgroundQuery::RunThread() {
    return int32_t(objc_msgSend(ObjCRefAsInteger, runThread_Sel.Get()));
}
