#pragma once
// Turns the folders of a bundle's Resources/Timers folder into the controller's script timers:
// each folder with a working Action script becomes a timer of the folder's name, with its
// further scripts. Period and mode are left for the bundle's scripts to set.
#include <filesystem>
#include <string>

class DJController;

namespace ModDJControllers {

// Every folder directly in `timersFolder` (in name order) through LoadScriptTimer.
void LoadAllScriptTimersInFolderItem(const std::filesystem::path& timersFolder, DJController& controller,
                                     const std::string& superClassName);
// One timer from `timerFolder`; nothing is stored when its Action script is missing, empty or
// does not compile. A timer of the same name is replaced.
void LoadScriptTimer(const std::filesystem::path& timerFolder, DJController& controller,
                     const std::string& superClassName);

} // namespace ModDJControllers
