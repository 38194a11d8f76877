// The trace hooks that the file and preferences code calls, writing nothing: the program's
// trace reaches its debug window, which a fuzz target does not link.
#include "core/ModLogging.h"

void ModLogging::LogInfoEvent(const QString&) {}
void ModLogging::StartLog() {}
void ModLogging::StampLog() {}
