#pragma once
// Ambiro's global functions, as the program binds them by their declarations
// ("RegisterMyHelpBook() as Integer", ...).
#include "plugin/PluginABI.h"

#include <cstdint>
#include <filesystem>

namespace Ambiro {

// The help book's folder of the installed program: <prefix>/share/quendal/help beside
// the program's <prefix>/bin; empty when the program's location is unknown.
std::filesystem::path HelpFolder();

// 0 when the program's help folder is installed; -43 (file not found) when it is not.
// There is no help system to register with: the desktop opens the folder's pages itself.
int32_t RegisterMyHelpBook();

// 1 on x86 and on 64-bit processors, 0 on any other (the 32-bit processors that may be
// too slow for pitch-preserving playback).
int32_t CurrentArchitecture();

// The run loop's default mode object of the old platform; there is none here: 0.
int32_t GetCFRunLoopDefaultMode();

// The three, in the order they are registered.
extern const QuendalFunctionDefinition kAmbiroFunctions[3];

} // namespace Ambiro
