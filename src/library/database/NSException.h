#pragma once
// The exception object a CocoaException carries: its name (for the engine, SQLite's result
// code such as "SQLITE_BUSY") and its reason.
#include "library/database/NSObject.h"

class NSException : public NSObject {
public:
    using NSObject::NSObject;
    QString Name();
    QString Reason();
};
