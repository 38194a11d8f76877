// The program itself, started headless in a home of its own with an iTunes library at
// its standard place and the setup assistant completed: it comes up to the rack window
// without a dialog, and SIGTERM ends it through the ordinary shutdown, which writes the
// preferences file.
#include "ProgramProcess.h"
#include "support/EmptyLibrary.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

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

    SignalProgram(quendal, SIGTERM);
    ASSERT_TRUE(quendal.waitForFinished(20000));
    console += quendal.readAllStandardError();
    EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quendal.exitCode(), 0) << console.toStdString();
}

TEST(StartUpEndToEnd, ReachesTheRackWithoutADialogAndSavesOnSigterm) {
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    // The assistant was completed at an earlier start: it would wait for its user.
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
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
    // The real rack came up, and at quit it closed, emptying its decks, before the database.
    const qsizetype initialised = console.indexOf("In myRack.Initialise\n");
    EXPECT_GE(initialised, 0) << console.toStdString();
    EXPECT_GT(console.indexOf("Done myRack.Initialise\n"), initialised);
    const qsizetype closed = console.indexOf("In myRack.Close\nEmptied all CD Players\n");
    EXPECT_GE(closed, 0) << console.toStdString();
    EXPECT_LT(closed, console.indexOf("Before Valentina.ShutDown\n"));

    QFile prefs(folder + QStringLiteral("/config/Quendal/Quendal preferences"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray saved = prefs.readAll();
    EXPECT_TRUE(saved.startsWith("PrefsCompletedSetupAssistant\ntrue\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nPrefsLibraryColumnShow17\nfalse\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray("\nPrefsSongLibraryiTunesLibraryFolderItem\n")))
        << saved.toStdString();
}

TEST(StartUpEndToEnd, SigtermDuringTheSetupAssistantExitsCleanlyAndTheNextStartAsksAgain) {
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    const QString folder = QString::fromStdString(home.path().string());
    const QByteArray assistantSearching = "()()()()()()()() Finding output devices\n";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        QProcess quendal;
        QProcessEnvironment trace;
        trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
        StartProgramInHome(quendal, folder, trace);
        ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
        QByteArray console = ConsoleUntil(quendal, assistantSearching);
        ASSERT_TRUE(console.contains(assistantSearching)) << console.toStdString();

        SignalProgram(quendal, SIGTERM);
        ASSERT_TRUE(quendal.waitForFinished(20000));
        console += quendal.readAllStandardError();
        EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quendal.exitCode(), 0) << console.toStdString();
        EXPECT_FALSE(console.contains(kRackIsUp)) << console.toStdString();
        QFile prefs(folder + QStringLiteral("/config/Quendal/Quendal preferences"));
        const QByteArray saved = prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
        EXPECT_FALSE(saved.contains("PrefsCompletedSetupAssistant\ntrue")) << saved.toStdString();
    }
}

// The rows of a query on the file, each row's columns joined by "|".
QStringList Rows(const QString& path, const char* sql) {
    sqlite3* connection = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            rows << columns.join(u'|');
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return rows;
}

TEST(StartUpEndToEnd, TheFirstStartMakesTheiTunesLibraryDatabaseAndTheNextOpensIt) {
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
    const QString folder = QString::fromStdString(home.path().string());
    const QString database = folder + QStringLiteral("/data/Quendal/iTunes library");
    QByteArray console;
    ASSERT_NO_FATAL_FAILURE(RunToTheRackThenSigterm(folder, console));
    EXPECT_EQ(Rows(database,
                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'quendal%'"
                   " ORDER BY name"),
              (QStringList{"PlaylistTracks", "Playlists", "PropertiesList", "Tracks"}));
    EXPECT_EQ(Rows(database, "PRAGMA user_version"), QStringList{"5"});
    Rows(database, "INSERT INTO PropertiesList VALUES ('made by', 'the first start')");

    ASSERT_NO_FATAL_FAILURE(RunToTheRackThenSigterm(folder, console));
    // The first start imported the library, which left its mark among the properties.
    EXPECT_TRUE(Rows(database, "SELECT PropertyValue FROM PropertiesList")
                    .contains(QStringLiteral("the first start")))
        << "opened, not made anew";
    EXPECT_EQ(QDir(folder + QStringLiteral("/data/Quendal")).entryList({QStringLiteral("*set aside*")}),
              QStringList());
}

// Each output mode's environment is made at start and released at the end, cleanly.
class EveryOutputMode : public testing::TestWithParam<int> {};

TEST_P(EveryOutputMode, StartsAndEndsOnSigterm) {
    const testsupport::TempDir home;
    const QByteArray mode = QByteArray::number(GetParam());
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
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
