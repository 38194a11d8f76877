/*
 * Tells a unique index refusal from other engine failures by the name and reason of the wrapped
 * exception object, and turns it into a plain false for record writers.
 */
#include "library/sources/UniqueIndexRefusal.h"

#include "core/Exceptions.h"
#include "library/database/NSException.h"
#include "library/database/RecordBuffer.h"

bool IsUniqueIndexRefusal(const std::exception& failure) {
    const auto* cocoa = dynamic_cast<const CocoaException*>(&failure);
    // Without an exception object there is no name or reason to test, so the failure counts as a
    // real one.
    if (!cocoa || !cocoa->ExceptionObject())
        return false;
    NSException exception(cocoa->ExceptionObject()->ObjCRef);
    // A trigger or check also raises SQLITE_CONSTRAINT; only the unique index skips.
    return exception.Name() == QLatin1String("SQLITE_CONSTRAINT") &&
           exception.Reason().startsWith(QLatin1String("UNIQUE constraint failed"));
}

bool AddRecordUnlessRefused(RecordBuffer& record) {
    try {
        record.Add();
        return true;
    } catch (const CocoaException& failure) {
        if (IsUniqueIndexRefusal(failure))
            return false;
        // A bare throw passes on the original exception, its dynamic type intact.
        throw;
    }
}
