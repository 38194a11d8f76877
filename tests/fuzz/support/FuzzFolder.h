#pragma once
// A folder of the fuzz target's own, made once under the temporary folder and removed when
// the process ends.
#include <QString>

// The folder's absolute path.
const QString& FuzzFolder();
