#include "script/Diagnostics.h"

#include "script/CompileErrors.h"

#include <algorithm>

namespace platform::script {

void Diagnostics::Report(int line, int number) {
    errors_.push_back(Recorded{line, number});
    if (Count() >= kMaxErrors)
        throw CompileStopped{};
}

void Diagnostics::Deliver(const CompileErrorHandler& handler) {
    // The parser finds its errors before the checker finds its own on earlier lines.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const Recorded& a, const Recorded& b) { return a.line < b.line; });
    if (handler)
        for (const Recorded& error : errors_)
            handler(error.line, error.number, CompileErrorMessage(error.number));
}

} // namespace platform::script
