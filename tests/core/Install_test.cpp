// `cmake --install` into a prefix of the test's own: the installed program finds its
// libraries and its plug-in there, by paths relative to itself, never in the build tree.
#include "ProgramProcess.h"
#include "support/BuildTree.h"
#include "support/EmptyLibrary.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

QByteArray RunToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST(Install, TheInstalledProgramRunsOnItsOwnLibrariesFoundRelativeToItself) {
    const testsupport::TempDir folder;
    const QString prefix = QString::fromStdString((folder.path() / "prefix").string());
    RunToEnd(QStringLiteral("cmake"),
             {"--install", QString::fromStdString(testsupport::BuildPath()), "--prefix", prefix});

    const QStringList binaries{"/bin/quendal", "/lib/quendal/libquendal-core.so",
                               "/lib/quendal/libquendal-platform.so", "/lib/quendal/libAmbiro.so"};
    for (const QString& binary : binaries) {
        ASSERT_TRUE(QFile::exists(prefix + binary)) << binary.toStdString();
        const QByteArray dynamic = RunToEnd(QStringLiteral("readelf"), {"-d", prefix + binary});
        const QRegularExpression runpath(QStringLiteral(R"(\((?:RUNPATH|RPATH)\).*\[(.*)\])"));
        auto matches = runpath.globalMatch(QString::fromUtf8(dynamic));
        while (matches.hasNext())
            for (const QString& entry : matches.next().captured(1).split(u':'))
                EXPECT_TRUE(entry.startsWith(QLatin1String("$ORIGIN")))
                    << binary.toStdString() << ": " << entry.toStdString();
    }
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/quendal")).isDir());
    // The README, which the shipped bundles' web address names as a file: URL.
    const QString readMe = prefix + QStringLiteral("/share/doc/quendal/README.md");
    EXPECT_TRUE(QFileInfo(readMe).isFile());
    for (const char* bundle : {"Keyboard", "Mouse"}) {
        QFile info(prefix +
                   QStringLiteral("/share/quendal/Controllers/%1.plugin/Contents/Info.plist").arg(bundle));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << bundle;
        EXPECT_TRUE(
            info.readAll().contains("<string>" + QUrl::fromLocalFile(readMe).toEncoded() + "</string>"))
            << bundle;
    }

    // Started from the prefix, the program maps its libraries and its plug-in from there.
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
    QProcess quendal;
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    StartProgramInHome(quendal, QString::fromStdString(home.path().string()), trace, prefix + "/bin/quendal");
    ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
    const QByteArray console = ConsoleUntilTheRackIsUp(quendal);
    ASSERT_TRUE(console.contains(kRackIsUp)) << console.toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(quendal.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    for (const char* library : {"/libquendal-core.so", "/libquendal-platform.so", "/libAmbiro.so"})
        EXPECT_TRUE(mapped.contains(prefix + QStringLiteral("/lib/quendal") + QLatin1String(library)))
            << library;
    EXPECT_FALSE(mapped.contains(QString::fromStdString(testsupport::BuildPath() + "/")))
        << "nothing from the build tree";
    SignalProgram(quendal, SIGTERM);
    ASSERT_TRUE(quendal.waitForFinished(20000));
    EXPECT_EQ(quendal.exitCode(), 0);
}

} // namespace
