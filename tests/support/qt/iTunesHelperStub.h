#pragma once
// A QuendaliTunesHelper of the test's own, installed in a temporary $XDG_DATA_HOME/Quendal
// (restored when the stub goes): a shell script that writes the arguments it receives, each
// followed by a NUL byte, to a file of the temporary folder, then exits with the status the
// test chose. `beforeWriting` is shell text the script runs first (to wait, say); there
// "$here" names the temporary folder.
#include "support/TempDir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class iTunesHelperStub {
public:
    explicit iTunesHelperStub(int exitStatus = 0, const QString& beforeWriting = {});
    ~iTunesHelperStub();
    iTunesHelperStub(const iTunesHelperStub&) = delete;
    iTunesHelperStub& operator=(const iTunesHelperStub&) = delete;

    // The temporary folder; the helper's own file lies in <Folder()>/data/Quendal.
    QString Folder() const;
    QString HelperPath() const;
    // The arguments of the last run that finished writing; none when no run did.
    std::optional<QStringList> Arguments() const;
    // Forgets the last run's arguments.
    void ClearArguments() const;

private:
    testsupport::TempDir folder_;
    std::optional<QByteArray> previousDataHome_;
};

// Runs the event loop until `done` answers true; false when it still does not after 20 s.
bool WaitOnMainLoop(const std::function<bool()>& done);

// Runs the event loop until every helper in ModSongLoader::iTunesUpdaterScriptShells has
// ended and its finished action ran; false when one still runs after 20 s.
bool WaitForiTunesHelpers();
