#pragma once
// The exceptions a task of Ambiro's may meet, with the error its fatal message must carry.
#include "Ambiro/AmbiroStatus.h"
#include "platform/audio/Status.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace ambirotest {

struct TaskException {
    std::exception_ptr error;
    int32_t code;
};

inline std::vector<TaskException> TaskExceptions() {
    return {
        {std::make_exception_ptr(std::bad_alloc()), platform::status::kMemFullErr},
        {std::make_exception_ptr(std::runtime_error("broken")), Ambiro::kAmbiroGeneralError},
    };
}

} // namespace ambirotest
