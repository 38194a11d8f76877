/*
 * Maps the exception that ended a task to a status by rethrowing it; `error` must not be null.
 */
#include "Ambiro/AmbiroStatus.h"

#include "platform/audio/Status.h"

#include <new>

namespace Ambiro {

int32_t TaskExceptionError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return platform::status::kMemFullErr;
    } catch (...) {
        return kAmbiroGeneralError;
    }
}

} // namespace Ambiro
