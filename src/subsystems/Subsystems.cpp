/*
 * Keeps the program's single set of subsystems, empty before Install and after Release.
 */
#include "subsystems/Subsystems.h"

#include <QtGlobal>
#include <optional>

namespace {

std::optional<Subsystems>& Installed() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::optional<Subsystems> subsystems;
    return subsystems;
}

} // namespace

Subsystems& Subsystems::Current() {
    std::optional<Subsystems>& installed = Installed();
    if (!installed)
        qFatal("Subsystems::Current(): no subsystems are installed (main() installs the program's, a test "
               "its own)");
    return *installed;
}

void Subsystems::Install(Subsystems subsystems) {
    Installed() = std::move(subsystems);
}

void Subsystems::Release() {
    Installed().reset();
}
