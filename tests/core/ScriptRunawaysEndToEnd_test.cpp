// The program with bundles of its user's whose Initialise scripts run away, each its own way:
// each run ends within its budget, the rack comes up without those controllers, and resident
// memory stays within 300 MB of what it was. SIGTERM during a runaway quits at once.
#include "ProgramProcess.h"
#include "script/RunBudget.h"
#include "support/EmptyLibrary.h"
#include "support/PlistFixtures.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>

using namespace testsupport;

namespace {

struct Runaway {
    const char* name; // the controller's name; its identity is the first four letters
    std::map<std::string, std::string> scripts;
};

const std::string kSixteenMiB =
    "Dim t As String = \"x\"\rDim i As Integer\rFor i = 1 To 24\rt = t & t\rNext\r";
const std::string kEightMiB = "Dim t As String = \"x\"\rDim i As Integer\rFor i = 1 To 23\rt = t & t\rNext\r";

const Runaway kRunaways[] = {
    {"Join", {{"Initialise", kSixteenMiB + "Dim s As String\rWhile True\rs = Mid(t, 2) & \"y\"\rWend"}}},
    {"Wait", {{"Initialise", "While True\rDateTime_Delay(2)\rWend"}}},
    {"Nest",
     {{"Initialise", "While True\rCall CallInterfaceScript(\"BlankLCDScreens\")\rWend"},
      {"BlankLCDScreens", "While True\rWend"}}},
    {"Hold",
     {{"Initialise", kEightMiB + "Dim a(999999) As String\rFor i = 0 To 999999\ra(i) = t & Str(i)\rNext"}}},
};

void WriteRunaway(const TempDir& home, const Runaway& runaway) {
    const std::string name = runaway.name;
    const auto resources =
        WriteBundle(home.path() / "data/Quendal/Plug-Ins" / (name + ".plugin"),
                    PlistDictionary({{"CFBundleName", PlistString(name)},
                                     {"ControllerSuperClass", PlistString("DJController")},
                                     {"ControllerUniqueID", PlistString(name)},
                                     {"ControllerMinimumQuendalVersion", PlistString("1.0.0")},
                                     {"CFBundleVersion", PlistString("1.0")},
                                     {"CFBundleGetInfoString", PlistString(name + " 1.0")},
                                     {"ControllerWriteDebugMessages", PlistBoolean(true)}}),
                    PlistFormat::Xml);
    for (const auto& [script, body] : runaway.scripts)
        WriteFile(resources / (script + ".ctlscript"), body);
}

void PastTheAssistant(const TempDir& home) {
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
}

// A figure of /proc/PID/status in kB ("VmRSS", "VmHWM").
int64_t StatusKilobytes(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Reads the console line by line, noting when each line arrived.
class Console {
public:
    explicit Console(QProcess& program) : program_(program) { clock_.start(); }
    // Waits for a line holding `text`; the milliseconds since the start when it came, or -1.
    int64_t WaitFor(const QByteArray& text, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            pending_ += program_.readAllStandardError();
            while (const qsizetype end = pending_.indexOf('\n') + 1) {
                const QByteArray line = pending_.left(end);
                pending_.remove(0, end);
                all_ += line;
                if (line.contains(text)) {
                    lastMatch_ = line.trimmed();
                    return clock_.elapsed();
                }
            }
            if (waited.elapsed() > timeoutMs || program_.state() != QProcess::Running)
                return -1;
            program_.waitForReadyRead(20);
        }
    }
    const QByteArray& All() const { return all_; }
    // The line the last WaitFor found.
    const QByteArray& LastMatch() const { return lastMatch_; }

private:
    QProcess& program_;
    QElapsedTimer clock_;
    QByteArray pending_;
    QByteArray all_;
    QByteArray lastMatch_;
};

void Start(QProcess& quendal, const TempDir& home) {
    QProcessEnvironment trace;
    trace.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    // Under AddressSanitizer freed blocks are held back to catch late uses: they would count
    // as the program's memory.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    trace.insert(QStringLiteral("ASAN_OPTIONS"),
                 sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0"));
    StartProgramInHome(quendal, QString::fromStdString(home.path().string()), trace);
    ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
}

constexpr int64_t kBudgetMs = platform::script::kRunWallMicroseconds / 1000;

TEST(ScriptRunawaysEndToEnd, EachRunawayEndsWithinItsBudgetAndTheRackComesUp) {
    const TempDir home;
    PastTheAssistant(home);
    for (const Runaway& runaway : kRunaways)
        WriteRunaway(home, runaway);
    QProcess quendal;
    Start(quendal, home);
    Console console(quendal);
    int64_t residentBeforeKb = -1;
    for (size_t k = 0; k < std::size(kRunaways); ++k) {
        const int64_t began = console.WaitFor("--cccc-- About to run initialise script", 60000);
        ASSERT_GE(began, 0) << console.All().toStdString();
        if (residentBeforeKb < 0)
            residentBeforeKb = StatusKilobytes(quendal.processId(), "VmRSS");
        const int64_t ended = console.WaitFor("--cccc-- Initialisation failed for controller", 60000);
        ASSERT_GE(ended, 0) << console.All().toStdString();
        // The budget, and a margin for a loaded machine reading the console; the bytes end
        // the run that holds them sooner.
        const QByteArray controller = console.LastMatch();
        EXPECT_LT(ended - began, kBudgetMs + 1000) << controller.toStdString();
        if (!controller.endsWith("Hold")) {
            EXPECT_GE(ended - began, kBudgetMs - 100) << controller.toStdString();
        }
    }
    ASSERT_GE(console.WaitFor(kRackIsUp, 60000), 0) << console.All().toStdString();
    const int64_t peakKb = StatusKilobytes(quendal.processId(), "VmHWM");
#if QUENDAL_ASAN
    const int64_t shadowKb = 300 * 1000 / 8; // AddressSanitizer's shadow of the bytes held
#else
    const int64_t shadowKb = 0;
#endif
    EXPECT_LT(peakKb - residentBeforeKb, 300 * 1000 + shadowKb)
        << residentBeforeKb << " kB before, peak " << peakKb;
    for (const Runaway& runaway : kRunaways)
        EXPECT_TRUE(
            console.All().contains("Initialisation failed for controller " + QByteArray(runaway.name)));
    EXPECT_TRUE(console.All().contains("Initialisation succeeded for controller Keyboard"));
    SignalProgram(quendal, SIGTERM);
    EXPECT_TRUE(quendal.waitForFinished(20000));
    EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quendal.exitCode(), 0);
}

TEST(ScriptRunawaysEndToEnd, SigtermDuringARunawayQuitsAtOnce) {
    for (const Runaway& runaway : kRunaways) {
        SCOPED_TRACE(runaway.name);
        const TempDir home;
        PastTheAssistant(home);
        WriteRunaway(home, runaway);
        QProcess quendal;
        Start(quendal, home);
        Console console(quendal);
        ASSERT_GE(console.WaitFor("--cccc-- About to run initialise script", 60000), 0)
            << console.All().toStdString();
        // Inside every runaway: Hold ends at its memory cap by itself, after half a second on a
        // machine that allocates fast, and the rack then comes up.
        quendal.waitForFinished(100);
        ASSERT_EQ(quendal.state(), QProcess::Running);
        QElapsedTimer quitting;
        quitting.start();
        SignalProgram(quendal, SIGTERM);
        // Far less than the budget left; a loaded machine's quit may take a second or two.
        EXPECT_TRUE(quendal.waitForFinished(int(kBudgetMs) - 2000));
        EXPECT_LT(quitting.elapsed(), kBudgetMs - 2000);
        EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quendal.exitCode(), 0);
        console.WaitFor("never", 0);
        EXPECT_FALSE(console.All().contains(kRackIsUp)) << console.All().toStdString();
    }
}

} // namespace
