#pragma once
// Starts the program itself as a desktop session would, but headless and in a home of
// its own: HOME and the XDG folders below `home`.
#include <QProcess>
#include <QString>

// `program` is the build tree's unless another copy is named.
inline void StartProgramInHome(QProcess& quendal, const QString& home,
                               const QProcessEnvironment& extra = QProcessEnvironment(),
                               const QString& program = QStringLiteral(QUENDAL_TEST_BINARY_DIR
                                                                       "/src/quendal")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(extra);
    quendal.setProcessEnvironment(environment);
    quendal.start(program, {});
}
