#pragma once
// The listing a bundle author reads when a controller script fails to compile: a header naming
// the script, then every line of the composed source numbered from 00000, each line the
// compiler reported marked and followed by its error's message. Lines are the pieces of the
// source between carriage returns; line feeds do not split.
#include <QString>

#include <map>
#include <string_view>

namespace ModDJControllers {

// Writes the listing through ModLogging::LogControllerEvent, one call per line. `errorLines`
// maps a line index to the error number reported there last. The caller decides whether the
// controller writes debug messages at all.
void LogScriptCompileErrors(const QString& scriptName, std::string_view source,
                            const std::map<int, int>& errorLines);

} // namespace ModDJControllers
