#include "library/database/KernelLockHolder.h"

#include "core/SystemConsole.h"

namespace {

// Only a lock shut down while held gets here; a destructor must not raise.
void GiveBack(void (*leave)(), const char* lock) {
    try {
        leave();
    } catch (const std::exception& failure) {
        SystemConsole::WriteLine(
            QStringLiteral("The database %1 lock could not be given back: ").arg(QLatin1String(lock)) +
            QString::fromUtf8(failure.what()));
    }
}

} // namespace

KernelLockHolder::~KernelLockHolder() {
    GiveBack(ModV4CC::V4CC_LeaveKernelMutex, "kernel");
}

PropertiesLockHolder::~PropertiesLockHolder() {
    GiveBack(ModV4CC::V4CC_LeaveBackgroundQueryPropertiesMutex, "properties");
}
