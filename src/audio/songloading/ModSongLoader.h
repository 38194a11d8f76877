#pragma once
// The song loader's module: for now the iTunes helper, which writes the analysis values of a
// track that leaves its deck into iTunes or onto the iPod. No helper ships for Linux; a user
// installs one as QuendaliTunesHelper in $XDG_DATA_HOME/Quendal (or a package in the
// resources folder). It is run by absolute path with twelve arguments (iTunesHelperArguments),
// never through a shell.
#include "audio/songloading/iTunesHelperValues.h"
#include "core/ExternalCommand.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace ModSongLoader {

inline constexpr const char* kiTunesHelperName = "QuendaliTunesHelper";

// Every helper started and not yet seen ended; those still here at quit keep running.
extern std::vector<std::unique_ptr<ExternalCommand>> iTunesUpdaterScriptShells;

// Where the helper is looked for, in order: $XDG_DATA_HOME/Quendal, then the resources.
QStringList iTunesHelperFolders();

// Drops the helpers that have ended, then starts one for these values and returns at once.
// True when it started; false when none is installed or it could not start (one log line,
// nothing on screen). `finished` is called on the main thread when a started helper ends.
bool RuniTunesHelper(const iTunesHelperValues& values, ExternalCommand::FinishedAction finished = {});

} // namespace ModSongLoader
