#include "library/database/KernelLockHolder.h"

#include "core/SystemConsole.h"

KernelLockHolder::~KernelLockHolder() {
    // Only a lock shut down while held gets here; a destructor must not raise.
    try {
        ModV4CC::V4CC_LeaveKernelMutex();
    } catch (const std::exception& failure) {
        SystemConsole::WriteLine(QStringLiteral("The database kernel lock could not be given back: ") +
                                 QString::fromUtf8(failure.what()));
    }
}
