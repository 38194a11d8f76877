#pragma once
// Turns a bundle's script file into a compiled script of its owner (a controller or one of
// its script timers): the file is read as bytes and wrapped, with single carriage returns,
// in the owner's generic code, a prelude that declares and fetches each parameter, and the
// script's fragments from the SubclassCode folder (those every controller gets, then those
// of the controller's class). The script runs against the controller.
#include "controllers/InterfaceScriptCatalogue.h"

#include <filesystem>
#include <memory>
#include <string>

class DJController;
class DJControllerObjectWithInterfaceScripts;
class DJControllerScript;

namespace ModDJControllers {

// Script files above this size count as empty (bytes).
inline constexpr size_t kMaxScriptBytes = size_t(1) << 20;
// The class whose fragments wrap every controller's scripts.
inline constexpr const char* kBaseClassName = "DJController";

// The bytes of `scriptName` + ".ctlscript" in `folder`; empty when there is no such regular
// file, it cannot be read, or it is larger than kMaxScriptBytes.
std::string ReadScriptIntoString(const std::filesystem::path& folder, const std::string& scriptName);

// The fragments `className` puts around `scriptName`: the files scriptName + "_Before" and
// scriptName + "_After" in the class's folder of the SubclassCode folder that `controller`'s
// registry names; empty where a folder or file is missing. Always true.
bool LoadSuperClassScripts(const std::string& className, const std::string& scriptName, std::string& before,
                           std::string& after, const DJController& controller);

// The declaration and fetch lines of each parameter with a known type code, in order.
std::string ParameterPrelude(const std::string& scriptName, const ScriptParameterList& parameters);

// Compiles `scriptName` from `folder` for `owner`, with `controller` as the script's context
// and `superClassName` choosing the class fragments. On success the owner holds the script
// (replacing one of that name) and it is returned. Null, leaving the owner as it was, when
// the file is missing or empty or the script does not compile; then, when the controller
// writes debug messages, the compile-error listing is logged. An empty parameter list
// declares nothing and leaves the script without parameters.
std::shared_ptr<DJControllerScript>
LoadAndCompileScript(DJControllerObjectWithInterfaceScripts& owner, DJController& controller,
                     const std::string& superClassName, const std::filesystem::path& folder,
                     const std::string& scriptName, const ScriptParameterList& parameters);

} // namespace ModDJControllers
