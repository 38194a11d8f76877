#pragma once
// Starts the program itself as a desktop session would, but headless and in a home of
// its own: HOME and the XDG folders below `home`, and a sound card: ALSA's configuration is
// one of the home's, with a default device that discards what it plays. The build tree's
// program unless `program` names another copy.
#include "support/BuildTree.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

inline constexpr const char* kRackIsUp = "-iiiiiiii- Done Rack\n";

inline void
StartProgramInHome(QProcess& quendal, const QString& home,
                   const QProcessEnvironment& extra = QProcessEnvironment(),
                   const QString& program = QString::fromStdString(testsupport::BuildPath("src/quendal"))) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    const QString alsaConfiguration = home + QStringLiteral("/asound.conf");
    QFile alsa(alsaConfiguration);
    if (alsa.open(QIODevice::WriteOnly))
        alsa.write("pcm.default { type null }\n");
    environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsaConfiguration);
    environment.insert(extra);
    quendal.setProcessEnvironment(environment);
    quendal.start(program, {});
}

// Sends `signalNumber` to the program while it runs. One that never started or has ended
// has no process id, and kill(0) would signal the whole test run's process group.
inline void SignalProgram(QProcess& quendal, int signalNumber) {
    if (const qint64 pid = quendal.processId(); pid > 0)
        ::kill(pid_t(pid), signalNumber);
}

// What the program traced on its console until it traced `line` (it runs with
// QUENDAL_TRACE set), or until it ended.
inline QByteArray ConsoleUntil(QProcess& quendal, const QByteArray& line) {
    QByteArray console;
    while (!console.contains(line) && quendal.state() == QProcess::Running) {
        quendal.waitForReadyRead(1000);
        console += quendal.readAllStandardError();
    }
    return console;
}

// What the program traced on its console until its rack came up, or until it ended.
inline QByteArray ConsoleUntilTheRackIsUp(QProcess& quendal) {
    return ConsoleUntil(quendal, kRackIsUp);
}

// `cmake --install` of the build into `prefix`; the installed program's path.
inline std::filesystem::path InstallInto(const std::filesystem::path& prefix) {
    QProcess install;
    install.start(QStringLiteral("cmake"),
                  {QStringLiteral("--install"), QString::fromStdString(testsupport::BuildPath()),
                   QStringLiteral("--prefix"), QString::fromStdString(prefix.string())});
    EXPECT_TRUE(install.waitForFinished(120000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    return prefix / "bin/quendal";
}
