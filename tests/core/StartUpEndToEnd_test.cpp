// The program itself, started headless in a home of its own with an iTunes library at
// its standard place: it comes up to the rack window without a dialog, and SIGTERM ends
// it through the ordinary shutdown, which writes the preferences file.
#include "ProgramProcess.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// The traced steps of start-up, in their order.
const QStringList kTracedSteps = {
    "SetUpLibraryColumns",
    "LoadPrefs",
    "InitialiseAmbiro",
    "InstallSongLoaderThreadMessageProc",
    "InstallBackgroundQueryThreadMessageProc",
    "OutputPreferencesWindow",
    "MacGeneralPreferencesWindow",
    "iTunes UpdateFromFile",
    "FindAllConnectediPods and iPhones",
    "UpdateAllConnectediPods",
    "SetUpLibraryMenu",
    "Close AppProgressWindow",
    "Rack",
};

// Starts the program traced in the home folder, waits for the rack, ends it by SIGTERM and
// gives everything it wrote; a start or an end that is not clean fails the test.
void RunToTheRackThenSigterm(const QString& folder, QByteArray& console) {
    QProcess quendal;
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    StartProgramInHome(quendal, folder, trace);
    ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
    console = ConsoleUntilTheRackIsUp(quendal);
    ASSERT_TRUE(console.contains(kRackIsUp)) << console.toStdString();

    ::kill(pid_t(quendal.processId()), SIGTERM);
    ASSERT_TRUE(quendal.waitForFinished(20000));
    console += quendal.readAllStandardError();
    EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quendal.exitCode(), 0) << console.toStdString();
}

TEST(StartUpEndToEnd, ReachesTheRackWithoutADialogAndSavesOnSigterm) {
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"/>\n");
    const QString folder = QString::fromStdString(home.path().string());
    QByteArray console;
    ASSERT_NO_FATAL_FAILURE(RunToTheRackThenSigterm(folder, console));

    // Each step bracketed by its trace texts, the steps in their order.
    QStringList expected;
    for (const QString& step : kTracedSteps)
        expected << QStringLiteral("-iiiiiiii- About to ") + step
                 << QStringLiteral("-iiiiiiii- Done ") + step;
    QStringList traced;
    for (const QString& line : QString::fromUtf8(console).split(u'\n')) {
        if (line.startsWith(QStringLiteral("-iiiiiiii- ")))
            traced << line;
    }
    EXPECT_EQ(traced, expected);
    EXPECT_TRUE(console.contains("Before Valentina.ShutDown\nAfter Valentina.ShutDown\n"))
        << console.toStdString();

    QFile prefs(folder + QStringLiteral("/config/Quendal/Quendal preferences"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray saved = prefs.readAll();
    EXPECT_TRUE(saved.startsWith("PrefsCompletedSetupAssistant\ntrue\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nPrefsLibraryColumnShow17\nfalse\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray("\nPrefsSongLibraryiTunesLibraryFolderItem\n")))
        << saved.toStdString();
}

// Each output mode's environment is made at start and released at the end, cleanly.
class EveryOutputMode : public testing::TestWithParam<int> {};

TEST_P(EveryOutputMode, StartsAndEndsOnSigterm) {
    const testsupport::TempDir home;
    const QByteArray mode = QByteArray::number(GetParam());
    home.write("Music/iTunes/iTunes Music Library.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"/>\n");
    home.write("config/Quendal/Quendal preferences",
               ("PrefsCompletedSetupAssistant\ntrue\nOutputMode\n" + mode + "\n").toStdString());
    const QString folder = QString::fromStdString(home.path().string());
    QByteArray console;
    ASSERT_NO_FATAL_FAILURE(RunToTheRackThenSigterm(folder, console));
    QFile prefs(folder + QStringLiteral("/config/Quendal/Quendal preferences"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("\nOutputMode\n" + mode + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryOutputMode, testing::Values(1, 2, 3, 4));

} // namespace
