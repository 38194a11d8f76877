#pragma once
// A copy of the build's resources folder (the generated skin files) that a test may break.
#include "support/TempDir.h"

#include <QString>

// Copies BuildInfo::ResourcesFolder() to "<temp>/resources" and returns that path.
QString CopyOfResources(const testsupport::TempDir& temp);
