/*
 * Starts the external iTunes helper with a track's values and keeps the running commands in a list
 * that owns them. Finished commands are dropped at the next call, not at the moment they end. A
 * result of true says only that the helper was started, not that it saved anything.
 */
#include "songloading/ModSongLoader.h"

#include "core/BuildInfo.h"
#include "core/ModLogging.h"
#include "prefs/ModPrefs.h"
#include "songloading/iTunesHelperArguments.h"

namespace ModSongLoader {

std::vector<std::unique_ptr<ExternalCommand>> iTunesUpdaterScriptShells;

QStringList iTunesHelperFolders() {
    return {ModPrefs::GetQuendalApplicationSupportFolder().AbsolutePath(), BuildInfo::ResourcesFolder()};
}

bool RuniTunesHelper(const iTunesHelperValues& values, ExternalCommand::FinishedAction finished) {
    // From the end, and checking the index each time: a finished action may start another
    // helper while the list is walked.
    for (auto index = static_cast<qsizetype>(iTunesUpdaterScriptShells.size()) - 1; index >= 0; --index) {
        // Going downwards keeps the indexes still to visit valid after an erase: removing 2 from 0
        // to 2 leaves 1 and 0 in place.
        if (index < static_cast<qsizetype>(iTunesUpdaterScriptShells.size()) &&
            !iTunesUpdaterScriptShells[index]->IsRunning())
            iTunesUpdaterScriptShells.erase(iTunesUpdaterScriptShells.begin() + index);
    }

    const QString helper = ExternalCommand::Find(QLatin1String(kiTunesHelperName), iTunesHelperFolders());
    if (helper.isEmpty()) {
        ModLogging::LogInfoEvent(
            QStringLiteral("No iTunes helper is installed: the values of track %1 stay in "
                           "Quendal's library")
                .arg(values.persistentID));
        return false;
    }
    QString error;
    auto command =
        ExternalCommand::Start(helper, iTunesHelperArguments::For(values), std::move(finished), &error);
    // A command that did not start never enters the list; its reason goes to the log.
    if (!command) {
        ModLogging::LogInfoEvent(QStringLiteral("The iTunes helper was not started: ") + error);
        return false;
    }
    iTunesUpdaterScriptShells.push_back(std::move(command));
    return true;
}

} // namespace ModSongLoader
