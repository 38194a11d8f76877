#pragma once
// The forty interface scripts a controller bundle may provide: the contract between the
// program and every bundle. A bundle supplies each script it needs as a file of that name
// with the extension ".ctlscript" in its Resources folder; the loader compiles the scripts
// in the catalogue's order declaring these parameters, and the program runs the scripts by
// name, passing the parameters in this order.
#include <string>
#include <string_view>
#include <vector>

// The type codes of declared script parameters.
enum class ScriptTypeCode : int {
    Boolean = 0,
    Integer = 1,
    Double = 2,
    Int32 = 3,
    UInt32 = 4,
    Int64 = 5,
    UInt64 = 6,
    Single = 7,
    String = 8,
    Variant = 9,
};

struct ScriptParameterDeclaration {
    std::string name;
    int typeCode = 0; // a ScriptTypeCode; any other code declares nothing
};
using ScriptParameterList = std::vector<ScriptParameterDeclaration>;

enum class InterfaceScriptKind {
    Input,  // run by the controller itself: start-up, shut-down, input, button state
    Output, // run by the program on every active controller to report what happens
};

struct InterfaceScriptEntry {
    std::string_view name;
    InterfaceScriptKind kind;
    ScriptParameterList parameters;
};

namespace InterfaceScripts {

inline constexpr std::string_view kScriptFileExtension = ".ctlscript";

// All forty, in the order the loader compiles them.
const std::vector<InterfaceScriptEntry>& Catalogue();
// The entry of that name (compared byte for byte); null when the catalogue has none.
const InterfaceScriptEntry* Find(std::string_view name);

} // namespace InterfaceScripts
