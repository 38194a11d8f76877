#pragma once
// Names in scripts are ASCII and compared without regard to case; bytes outside ASCII
// compare as themselves.
#include <string>
#include <string_view>

namespace platform::script {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The name with A-Z turned into a-z: the key under which names are looked up.
std::string FoldedName(std::string_view name);

} // namespace platform::script
