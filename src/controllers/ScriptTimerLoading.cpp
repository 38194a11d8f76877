/*
 * Turns the subfolders of a timers folder into script timers of a controller. For each one,
 * LoadScriptTimer sets the generic code, compiles the Action script, then compiles the other
 * scripts in the folder, and finally moves the timer into the controller's dictionary. A folder
 * without a working Action script leaves no timer behind.
 */
#include "controllers/ScriptTimerLoading.h"

#include "controllers/DJController.h"
#include "controllers/DJControllerScriptTimer.h"
#include "controllers/FolderListing.h"
#include "controllers/ScriptLoading.h"
#include "core/ModLogging.h"

namespace ModDJControllers {

namespace {

// Whole file names, compared with directory items; the loads below pass the same names without the
// extension.
constexpr std::string_view kGenericCodeFile = "GenericCode.ctlscript";
constexpr std::string_view kActionFile = "Action.ctlscript";

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

void LoadAllScriptTimersInFolderItem(const std::filesystem::path& timersFolder, DJController& controller,
                                     const std::string& superClassName) {
    ModLogging::LogInfoEvent(QStringLiteral("--tttt-- in LoadAllScriptTimersInFolderItem"));
    ModLogging::LogInfoEvent(QStringLiteral("--tttt-- ") + PathText(timersFolder));
    for (const FolderEntry& item : ListFolder(timersFolder))
        if (item.isFolder)
            LoadScriptTimer(item.path, controller, superClassName);
}

void LoadScriptTimer(const std::filesystem::path& timerFolder, DJController& controller,
                     const std::string& superClassName) {
    controller.Log(QStringLiteral("--tttt-- in LoadScriptTimer"));
    controller.Log(QStringLiteral("--tttt-- ") + PathText(timerFolder));
    std::error_code error;
    if (!std::filesystem::is_directory(timerFolder, error))
        return;
    auto timer = std::make_unique<DJControllerScriptTimer>(controller, timerFolder.filename().string());
    // Must be set before the first compile, which reads it from the timer. The timer's own code
    // follows the controller's and so can build on it.
    timer->SetGenericCodeBefore(controller.GetGenericCodeBefore() +
                                ReadScriptIntoString(timerFolder, "GenericCode") + '\r');
    timer->SetGenericCodeAfter(controller.GetGenericCodeAfter());
    timer->ActionScript = LoadAndCompileScript(*timer, controller, superClassName, timerFolder, "Action", {});
    if (!timer->ActionScript)
        return;
    const std::string extension(InterfaceScripts::kScriptFileExtension);
    for (const FolderEntry& item : ListFolder(timerFolder)) {
        const std::string name = item.path.filename().string();
        // Generic code is already part of every script here and Action is compiled above, so
        // neither is loaded again.
        if (!name.ends_with(extension) || name == kGenericCodeFile || name == kActionFile)
            continue;
        // "Blink.ctlscript" has 15 characters, less 10 for the extension, which leaves "Blink".
        const std::string scriptName = name.substr(0, name.size() - extension.size());
        LoadAndCompileScript(*timer, controller, superClassName, timerFolder, scriptName, {});
        controller.Log(QStringLiteral("--tttt-- Added a timer InterfaceScript called ") +
                       QString::fromStdString(scriptName));
    }
    // The dictionary is made only once a timer is ready for it.
    if (!controller.ScriptTimers)
        controller.ScriptTimers.emplace();
    const std::string timerName = timer->TimerName;
    (*controller.ScriptTimers)[timerName] = std::move(timer);
}

} // namespace ModDJControllers
