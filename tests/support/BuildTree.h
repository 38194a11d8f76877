#pragma once
// The build folder of the running test executable, found from where the executable lies
// (<build>/tests/<executable>) rather than compiled in: the build folder's path in the flags
// of every test's compile would keep the compiler cache from serving another checkout.
#include <string>

namespace testsupport {

// `relative` below the build folder, as in BuildPath("src/quendal"); the folder itself for "".
std::string BuildPath(const std::string& relative = {});

} // namespace testsupport
