// The program installed without its database engine module: start-up ends at the song
// database without a box, one console line says which module and why, and the shutdown
// that follows completes.
#include "ProgramProcess.h"
#include "support/TempDir.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The program installed (<prefix>/bin/quendal, <prefix>/lib/quendal/) with its engine module
// taken away again.
std::filesystem::path InstallWithoutEngine(const std::filesystem::path& prefix) {
    const std::filesystem::path program = InstallInto(prefix);
    std::filesystem::remove(prefix / "lib/quendal/libquendal-sqlengine.so");
    return program;
}

// The module missing, or a file in its place that is no module.
class StartUpWithoutEngine : public testing::TestWithParam<bool> {};

TEST_P(StartUpWithoutEngine, EndsWithOneConsoleLineAndNoBoxThenShutsDown) {
    const bool brokenModule = GetParam();
    const testsupport::TempDir prefix;
    const testsupport::TempDir home;
    const std::filesystem::path program = InstallWithoutEngine(prefix.path());
    if (brokenModule)
        prefix.write("lib/quendal/libquendal-sqlengine.so", "not a shared object");
    // Past the setup assistant, which would wait for its user.
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
    QProcess quendal;
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    StartProgramInHome(quendal, QString::fromStdString(home.path().string()), trace,
                       QString::fromStdString(program.string()));
    ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
    // A box would wait for an answer that never comes: the program ends on its own.
    ASSERT_TRUE(quendal.waitForFinished(30000)) << "start-up or shutdown blocked";
    EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quendal.exitCode(), 0);

    const QString console = QString::fromUtf8(quendal.readAllStandardError());
    const QString module = QString::fromStdString(
        (prefix.path() / "lib/quendal/libquendal-sqlengine.so").lexically_normal().string());
    QStringList engineLines;
    for (const QString& line : console.split(u'\n')) {
        if (line.contains(QStringLiteral("database engine")))
            engineLines << line;
    }
    ASSERT_EQ(engineLines.size(), 1) << console.toStdString();
    const QString expected = brokenModule
                                 ? QStringLiteral("The database engine module %1 could not be loaded: ")
                                 : QStringLiteral("The database engine module %1 is missing");
    EXPECT_TRUE(engineLines.first().startsWith(expected.arg(module))) << engineLines.first().toStdString();
    if (brokenModule) {
        EXPECT_GT(engineLines.first().size(), expected.arg(module).size()) << "the reason is given";
    }
    EXPECT_FALSE(console.contains(QStringLiteral("About to SetUpLibraryColumns"))) << "start-up went on";
    EXPECT_TRUE(console.contains(QStringLiteral("Before Valentina.ShutDown\nAfter Valentina.ShutDown\n")))
        << console.toStdString();
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, StartUpWithoutEngine, testing::Bool());

} // namespace
