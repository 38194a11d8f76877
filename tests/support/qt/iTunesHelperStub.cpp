/*
 * Stands in for the iTunes helper program in tests and waits for helper runs to end. The
 * constructor points XDG_DATA_HOME at a temporary folder and writes an executable script at
 * HelperPath(); a run of it leaves its arguments in a file that Arguments() reads back and
 * ClearArguments() removes. The environment variable belongs to the whole process, so a stub has
 * to outlive the runs it should receive. The two wait functions keep the Qt event loop turning
 * meanwhile.
 */
#include "support/qt/iTunesHelperStub.h"

#include "songloading/ModSongLoader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>

iTunesHelperStub::iTunesHelperStub(int exitStatus, const QString& beforeWriting) {
    // An unset variable is told apart from an empty one, so that the destructor can unset it again
    // rather than leave it empty.
    if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Folder() + QStringLiteral("/data")));
    // The temporary folder's name holds no quote, so it can stand between single quotes.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "here='%2'\n"
                                          "%1\n"
                                          "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done "
                                          "> \"$here/arguments.$$\"\n"
                                          "mv \"$here/arguments.$$\" \"$here/arguments\"\n"
                                          "exit %3\n")
                               .arg(beforeWriting, Folder())
                               .arg(exitStatus);
    QDir().mkpath(Folder() + QStringLiteral("/data/Quendal"));
    QFile helper(HelperPath());
    if (helper.open(QIODevice::WriteOnly))
        helper.write(script.toUtf8());
    // Closed before any run, since Linux refuses to execute a file still open for writing.
    helper.close();
    helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

iTunesHelperStub::~iTunesHelperStub() {
    if (previousDataHome_)
        qputenv("XDG_DATA_HOME", *previousDataHome_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString iTunesHelperStub::Folder() const {
    return QString::fromStdString(folder_.path().string());
}

QString iTunesHelperStub::HelperPath() const {
    return Folder() + QStringLiteral("/data/Quendal/") + QLatin1String(ModSongLoader::kiTunesHelperName);
}

std::optional<QStringList> iTunesHelperStub::Arguments() const {
    QFile file(Folder() + QStringLiteral("/arguments"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments;
    const QByteArray bytes = file.readAll();
    // Splits at each NUL: the bytes "a", NUL, "b c", NUL give the list "a", "b c". An empty
    // argument stays as an empty entry, and a run without arguments gives an empty list, not
    // nullopt.
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\0'); end >= 0; end = bytes.indexOf('\0', start)) {
        arguments.append(QString::fromUtf8(bytes.mid(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

void iTunesHelperStub::ClearArguments() const {
    QFile::remove(Folder() + QStringLiteral("/arguments"));
}

bool WaitOnMainLoop(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(20000);
    // Wakes the loop now and then, so that the deadline is seen when nothing happens.
    QTimer wake;
    wake.start(100);
    // `done` is asked before any event is processed, and once more after the loop, so it must bear
    // repeated calls. A condition that comes true just as the time runs out still counts.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

bool WaitForiTunesHelpers() {
    return WaitOnMainLoop([] {
        return std::none_of(ModSongLoader::iTunesUpdaterScriptShells.begin(),
                            ModSongLoader::iTunesUpdaterScriptShells.end(),
                            [](const auto& helper) { return helper->IsRunning(); });
    });
}
