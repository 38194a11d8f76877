#pragma once
// Declaration texts of methods and global functions: a name, a parenthesised list of
// parameters each "name as Type" (an optional leading ByVal), and an optional
// "as Type" result, e.g. "SetBass(inAmount as Single) as Integer". Keywords and type names
// are read without regard to case; binding compares the whole text exactly.
#include "plugin/PluginStatus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

struct Declaration {
    std::string name;
    std::vector<int32_t> parameterTypes; // QuendalTypes, in order
    int32_t resultType = 0;              // 0: no result
};

Result<Declaration> ParseDeclaration(std::string_view text);

} // namespace platform::plugin
