/*
 * Keeps the one set of subsystems in use, empty until Current or Install fills it.
 */
#include "core/subsystems/Subsystems.h"

#include <optional>

namespace {

std::optional<Subsystems>& Installed() {
    static std::optional<Subsystems> subsystems;
    return subsystems;
}

} // namespace

Subsystems& Subsystems::Current() {
    std::optional<Subsystems>& installed = Installed();
    // Also true after Release: a later call would build a new standard set.
    if (!installed)
        installed = Standard();
    return *installed;
}

void Subsystems::Install(Subsystems subsystems) {
    Installed() = std::move(subsystems);
}

void Subsystems::Release() {
    Installed().reset();
}
