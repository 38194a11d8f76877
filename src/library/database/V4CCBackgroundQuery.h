#pragma once
// The engine's background query object (owned: released once when the wrapper goes, which
// waits for its task). Ids cross as the engine's 64-bit values.
#include "library/database/NSObject.h"

class V4CCBackgroundQuery : public NSObject {
public:
    V4CCBackgroundQuery() : NSObject(QStringLiteral("V4CCBackgroundQuery")) {}

    void SetTaskWeight(int64_t weight);
    void SetMPQueueID(int64_t queue);
    void SetInDatabase(int64_t database);
    void SetInSQLText(int64_t text);
    // An NSArray of the select's parameter values (BoundValues); 0 for none.
    void SetInValues(int64_t values);
    // Read once the task's notice has arrived; each id set is the reader's to release.
    int64_t OutResultsCursor();
    int64_t OutErrorName();
    int64_t OutErrorReason();
    // Starts the task: 0, or a status saying why no task runs (and no notice will come).
    int32_t RunThread();
};
