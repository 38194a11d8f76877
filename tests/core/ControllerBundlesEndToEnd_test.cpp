// The program installed under a prefix of the test's own, so that it reads that prefix's
// share/quendal: it loads the two controller bundles it ships and reaches the rack; a user's
// bundle of the keyboard's identity takes the shipped one's place and hears the quit
// sequence; without the SubclassCode folder start-up ends before the preferences are read.
#include "ProgramProcess.h"
#include "support/EmptyLibrary.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

using namespace testsupport;

namespace {

// Runs the installed program in `home` until its console shows `line`, then ends it by
// SIGTERM; everything it wrote. It must end cleanly.
QByteArray RunUntilThenSigterm(const std::filesystem::path& program, const TempDir& home,
                               const QByteArray& line) {
    QProcess quendal;
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    StartProgramInHome(quendal, QString::fromStdString(home.path().string()), trace,
                       QString::fromStdString(program.string()));
    EXPECT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
    QByteArray console = ConsoleUntil(quendal, line);
    EXPECT_TRUE(console.contains(line)) << console.toStdString();
    SignalProgram(quendal, SIGTERM);
    EXPECT_TRUE(quendal.waitForFinished(20000));
    console += quendal.readAllStandardError();
    EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quendal.exitCode(), 0) << console.toStdString();
    return console;
}

void PastTheAssistant(const TempDir& home) {
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
}

// The console's lines, without their interval prefix where they have one.
QStringList Lines(const QByteArray& console) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(console).split(u'\n')) {
        const qsizetype colon = line.indexOf(QStringLiteral(": --"));
        lines << (colon >= 0 ? line.mid(colon + 2) : line);
    }
    return lines;
}

TEST(ControllerBundlesEndToEnd, TheShippedBundlesLoadAndAUsersBundleOfTheKeyboardsIdentityReplacesIt) {
    const TempDir prefix;
    const std::filesystem::path program = InstallInto(prefix.path());
    for (const char* bundle : {"Keyboard.plugin", "Mouse.plugin"})
        for (const char* file :
             {"Contents/Info.plist", "Contents/Resources/64x64.tif", "Contents/Resources/64x64_mask.tif"})
            EXPECT_TRUE(std::filesystem::exists(prefix.path() / "share/quendal/Controllers" / bundle / file))
                << bundle << "/" << file;

    const TempDir home;
    PastTheAssistant(home);
    QStringList lines = Lines(RunUntilThenSigterm(program, home, kRackIsUp));
    EXPECT_TRUE(lines.contains(QStringLiteral("--cccc-- Initialisation succeeded for controller Keyboard")));
    EXPECT_TRUE(lines.contains(QStringLiteral("--cccc-- Initialisation succeeded for controller Mouse")));

    // A bundle of the user's own with the keyboard's identity, writing its debug lines.
    const auto resources =
        WriteBundle(home.path() / "data/Quendal/Plug-Ins/My Keys.plugin",
                    PlistDictionary({{"CFBundleName", PlistString("My Keys")},
                                     {"ControllerSuperClass", PlistString("DJControllerKeyboard")},
                                     {"ControllerUniqueID", PlistString("QKbd")},
                                     {"ControllerMinimumQuendalVersion", PlistString("1.0.0")},
                                     {"CFBundleVersion", PlistString("1.0")},
                                     {"CFBundleGetInfoString", PlistString("My Keys 1.0")},
                                     {"ControllerWriteDebugMessages", PlistBoolean(true)}}),
                    PlistFormat::Xml);
    WriteFile(resources / "SetAllLights.ctlscript", "DebugLog(\"SetAllLights \" + CStr(inState))");
    WriteFile(resources / "BlankLCDScreens.ctlscript", "DebugLog(\"BlankLCDScreens\")");
    WriteFile(resources / "ShutDown.ctlscript", "DebugLog(\"ShutDown\")");
    lines = Lines(RunUntilThenSigterm(program, home, kRackIsUp));
    EXPECT_TRUE(lines.contains(QStringLiteral("--cccc-- Initialisation succeeded for controller My Keys")));
    EXPECT_FALSE(lines.contains(QStringLiteral("--cccc-- Initialisation succeeded for controller Keyboard")));
    EXPECT_TRUE(lines.contains(QStringLiteral("--cccc-- Initialisation succeeded for controller Mouse")));
    const QStringList quit = {"--ssss-- SetAllLights False", "--ssss-- BlankLCDScreens",
                              "--cccc-- About to run ShutDown script", "--ssss-- ShutDown",
                              "--cccc-- No script errors during ShutDown"};
    const qsizetype first = lines.indexOf(quit.first());
    ASSERT_GE(first, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(first, quit.size()), quit);
    EXPECT_LT(first, lines.indexOf(QStringLiteral("Before Valentina.ShutDown")));
}

TEST(ControllerBundlesEndToEnd, WithoutSubclassCodeStartUpEndsBeforeThePreferencesAndLeavesTheirFileAlone) {
    const TempDir prefix;
    const std::filesystem::path program = InstallInto(prefix.path());
    std::filesystem::remove_all(prefix.path() / "share/quendal/Controllers/SubclassCode");
    const TempDir home;
    PastTheAssistant(home);
    const std::string existing = "PrefsCompletedSetupAssistant\r\nTRUE\r\nSomethingOfAnOlderVersion\r\n42";
    home.write("config/Quendal/Quendal preferences", existing);
    // The fatal message is on screen now; the quit signal answers it.
    const QStringList lines =
        Lines(RunUntilThenSigterm(program, home, ": no controller plug-in is loaded\n"));
    EXPECT_FALSE(lines.filter(QStringLiteral("Initialisation succeeded")).size())
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("-iiiiiiii- About to SetUpLibraryColumns")));
    QFile prefs(QString::fromStdString((home.path() / "config/Quendal/Quendal preferences").string()));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(), QByteArray::fromStdString(existing));
}

} // namespace
