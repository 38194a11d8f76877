#pragma once
// A bundle: the program itself, or a loadable module such as the database engine. Not owned.
#include "library/database/NSObject.h"

class NSBundle : public NSObject {
public:
    using NSObject::NSObject;
    QString ExecutablePath();
    // Loads the module and runs its entry, once; false when it could not.
    bool Load();
    // Why the last Load failed; empty when it did not fail.
    QString LoadFailureReason();
};
