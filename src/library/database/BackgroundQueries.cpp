/*
 * Runs one library query on a background task while the calling thread waits for it. The caller
 * sets the input globals, then calls create, wait and clean-up in that order. taskStatus carries
 * the outcome from one step to the next, so a failed start skips the wait and is reported by
 * clean-up. An error of the engine itself is read from the query object, before clean-up drops
 * that object. The message handler stands apart from this path and only logs.
 */
#include "library/database/BackgroundQueries.h"

#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "core/SystemConsole.h"
#include "fourcc/FourCC.h"
#include "library/database/ModV4CC.h"
#include "library/database/NSString.h"
#include "subsystems/Subsystems.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <chrono>

namespace ModV4CC {

std::shared_ptr<VDatabase> V4CC_BackgroundQuery_inDatabase;
NSID V4CC_BackgroundQuery_inSQLText;
SqlValues V4CC_BackgroundQuery_inValues;
std::unique_ptr<VCursor> V4CC_BackgroundQuery_outResultsCursor;
std::unique_ptr<V4CCBackgroundQuery> V4CC_BackgroundQueryThread;

namespace {

using namespace std::chrono_literals;
namespace tasks = platform::tasks;
using platform::FourCC;

constexpr tasks::WaitDuration kPollInterval = 10ms;

// How the last query's task started and its wait ended: kStatusOK when its notice came.
int32_t taskStatus = tasks::kStatusOK;

QString ErrorText(const QString& name, const QString& reason) {
    return QStringLiteral("A database error occurred: ") + QChar(13) + name + QChar(13) + reason;
}

} // namespace

int32_t BackgroundQueryThreadMessageProc(const platform::tasks::Event& event) {
    // A missing parameter reads as 0.
    int32_t parameters[6] = {};
    // The order here fixes the indices used below: parameters[2] is 'V4ty', the type, and
    // parameters[5] is 'V4os', the status.
    const uint32_t names[] = {FourCC("V4pa"), FourCC("V4qu"), FourCC("V4ty"),
                              FourCC("V4st"), FourCC("V4pr"), FourCC("V4os")};
    for (size_t index = 0; index < std::size(names); ++index)
        event.getInt32(names[index], &parameters[index]);
    double value = 0;
    event.getDouble(FourCC("V4vl"), &value);
    // Messages of type 2 are consumed without a log line.
    if (parameters[2] != 2)
        ModLogging::LogInfoEvent(QStringLiteral("Background query message: queue %1, type %2, subtype %3, "
                                                "progress %4, value %5, status %6")
                                     .arg(parameters[1])
                                     .arg(parameters[2])
                                     .arg(parameters[3])
                                     .arg(parameters[4])
                                     .arg(value)
                                     .arg(parameters[5]));
    return tasks::kStatusOK;
}

void InstallBackgroundQueryThreadMessageProc() {
    const tasks::EventQueue::HandlerId handler =
        tasks::MainEventQueue().installHandler(FourCC("V4CT"), FourCC("V4tm"), [](const tasks::Event& event) {
            return BackgroundQueryThreadMessageProc(event);
        });
    // The queue answers with an id, not a status, so an id of 0 is reported as kStatusNoMemory.
    if (handler == 0)
        ModMsgBox::FatalErrorMessageBox(
            QStringLiteral("InstallApplicationEventHandler error %1").arg(tasks::kStatusNoMemory));
}

void V4CC_CreateAndRunBackgroundQuery() {
    // Dropped first, because the assignment below would otherwise build the new query while the
    // old one still exists.
    V4CC_BackgroundQueryThread.reset();
    V4CC_BackgroundQueryThread = std::make_unique<V4CCBackgroundQuery>();
    V4CCBackgroundQuery& query = *V4CC_BackgroundQueryThread;
    query.SetTaskWeight(1);
    query.SetMPQueueID(V4CC_BackgroundQuery_MPQueueID);
    // The status is set before the throw, so a later wait returns at once and clean-up reports a
    // failed start instead of reading results.
    if (!V4CC_BackgroundQuery_inDatabase || V4CC_BackgroundQuery_inSQLText.IsNil()) {
        taskStatus = tasks::kStatusParameter;
        throw NilObjectException(
            QStringLiteral("A background query was started without its database or SQL text"));
    }
    query.SetInDatabase(V4CC_BackgroundQuery_inDatabase->ObjCRefAsInteger);
    query.SetInSQLText(V4CC_BackgroundQuery_inSQLText.AsInteger());
    if (!V4CC_BackgroundQuery_inValues.empty())
        query.SetInValues(BoundValues(V4CC_BackgroundQuery_inValues).AsInteger());
    // A refused start does not throw; its status stays in taskStatus for the wait and clean-up to
    // act on.
    taskStatus = query.RunThread();
    ModLogging::LogInfoEvent(QStringLiteral("Background query RunThread answered %1").arg(taskStatus));
}

void V4CC_WaitUntilThreadHasCompleted() {
    if (taskStatus != tasks::kStatusOK)
        return;
    tasks::Notification notice;
    // The first look does not block, so a query that has already ended costs no 10 ms poll.
    int32_t status = tasks::WaitOnQueue(V4CC_BackgroundQuery_MPQueueID, &notice, tasks::kWaitImmediate);
    // Only a timeout keeps the loop going. A notice ends it with kStatusOK; another status ends it
    // as a failed wait, which clean-up reports.
    while (status == tasks::kStatusTimeout) {
        status = tasks::WaitOnQueue(V4CC_BackgroundQuery_MPQueueID, &notice, kPollInterval);
        if (AudioEnvironment* environment = Subsystems::Current().audioEnvironment.get())
            environment->TaskAllChannels();
    }
    taskStatus = status;
}

void V4CC_CleanUpAfterThreadCompletion() {
    if (!V4CC_BackgroundQueryThread)
        return;
    // After a failed start or wait the query's outputs are not consulted at all.
    if (taskStatus != tasks::kStatusOK) {
        SystemConsole::WriteLine(
            QStringLiteral("Quendal: A database error occurred: the background query did not run (status %1)")
                .arg(taskStatus));
        V4CC_BackgroundQuery_outResultsCursor.reset();
    } else if (const int64_t reasonId = V4CC_BackgroundQueryThread->OutErrorReason(); reasonId != 0) {
        // The reason id alone marks an engine error; the name may be nil and then reads as empty
        // text.
        NSString name{NSID(V4CC_BackgroundQueryThread->OutErrorName())};
        NSString reason{NSID(reasonId)};
        name.NeedsRelease = true;
        reason.NeedsRelease = true;
        const QString nameText = name.IsNil() ? QString() : name.UTF8String();
        const QString reasonText = reason.UTF8String();
        ModV4CC::ErrorMessageBoxAfterUnlock(ErrorText(nameText, reasonText));
        SystemConsole::WriteLine(QStringLiteral("Quendal: ") + ErrorText(nameText, reasonText));
        V4CC_BackgroundQuery_outResultsCursor.reset();
    } else {
        auto cursor = std::make_unique<VCursor>(NSID(V4CC_BackgroundQueryThread->OutResultsCursor()));
        // A nil cursor is still stored, with nothing to release, so after success the pointer is
        // set but the cursor in it may be nil.
        cursor->NeedsRelease = !cursor->IsNil();
        V4CC_BackgroundQuery_outResultsCursor = std::move(cursor);
    }
    V4CC_BackgroundQueryThread.reset();
    // Set back so that one query's failure does not outlive it.
    taskStatus = tasks::kStatusOK;
}

} // namespace ModV4CC
