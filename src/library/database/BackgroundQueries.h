#pragma once
// The library grid's query on a background task (the engine's V4CCBackgroundQuery), and
// the handler of the messages such a task may post. One query at a time. The caller holds
// the properties lock from setting the inputs until it has read the result, and not the
// kernel lock while the task runs; see the protocol in the grid.
#include "library/database/SqlValues.h"
#include "library/database/V4CCBackgroundQuery.h"
#include "library/database/VCursor.h"
#include "library/database/VDatabase.h"
#include "tasks/Event.h"

#include <memory>

namespace ModV4CC {

// The inputs of the next query; they keep their values until set again.
extern std::shared_ptr<VDatabase> V4CC_BackgroundQuery_inDatabase;
extern NSID V4CC_BackgroundQuery_inSQLText;
// The values of the SQL text's `?` parameters, in order: outside input (search words) is
// bound, never written into the text.
extern SqlValues V4CC_BackgroundQuery_inValues;
// The last successful query's cursor (owned), null before the first, after a failed query
// and whenever the caller clears it.
extern std::unique_ptr<VCursor> V4CC_BackgroundQuery_outResultsCursor;
// The query object from its creation until clean-up.
extern std::unique_ptr<V4CCBackgroundQuery> V4CC_BackgroundQueryThread;

// Installs the 'V4CT'/'V4tm' handler on the main event queue; a refusal is fatal.
void InstallBackgroundQueryThreadMessageProc();
// Consumes a background query's message; it changes nothing. Answers 0.
int32_t BackgroundQueryThreadMessageProc(const platform::tasks::Event& event);

// Makes the query object from the inputs and starts its task. NilObjectException, with
// nothing started, when an input is not set.
void V4CC_CreateAndRunBackgroundQuery();
// Returns once the task has ended: polls the queue every 10 ms and runs the decks' movies
// between polls. Processes no events of the program (the properties lock is held). Returns
// at once when no task was started.
void V4CC_WaitUntilThreadHasCompleted();
// Stores the result cursor, or reports the failure: an engine error shows a box (once the
// locks are given back) and one console line; a task that did not start or a wait that
// failed gives one console line. Either way a failed query leaves no cursor. Drops the
// query object.
void V4CC_CleanUpAfterThreadCompletion();

} // namespace ModV4CC
