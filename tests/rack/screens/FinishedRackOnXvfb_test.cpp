// The finished program on a virtual X display with the xcb platform, started as
// scripts/run starts it (the built program, no arguments): the rack comes up at its first
// placement with the five devices, the decks and the crossfader where the rack's layout
// puts them; SIGTERM stores the placement, and the next start puts the rack back there.
#include "RackPixels.h"
#include "VirtualDisplay.h"
#include "core/ProgramProcess.h"
#include "support/BuildTree.h"
#include "support/EmptyLibrary.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
// The first placement on a screen without panels: at the rack's minimum width, its top at
// the screen's, as high as the screen less the title bar it was placed for while hidden; no
// window manager runs here to frame it, so that room stays free below it.
constexpr int kTop = 0;
constexpr int kWidth = 1024;
constexpr int kHeight = kScreenHeight - 22;

// The stored preferences, key to value.
QMap<QString, QString> Preferences(const QString& home) {
    QFile file(home + QStringLiteral("/config/Quendal/Quendal preferences"));
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        values.insert(lines[i], lines[i + 1]);
    return values;
}

// The screen once `shows` holds (the rack paints after it reported itself up), or the
// last grab after 30 s.
QImage GrabWhen(const VirtualDisplay& display, const std::function<bool(const QImage&)>& shows) {
    QImage grab;
    for (int attempt = 0; attempt < 150; ++attempt) {
        grab = display.Grab();
        if (!grab.isNull() && shows(grab))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return grab;
}

// The content area's top: the first row below the window's top where the first device's
// frame starts (the menu bar lies above it).
int ContentTop(const QImage& screen) {
    for (int y = kTop; y + 1 < kTop + 60; ++y)
        if (screen.pixelColor(500, y) == RackPixels::kFrameTop &&
            screen.pixelColor(500, y + 1) == RackPixels::kFrameTop)
            return y;
    return -1;
}

// Checks the screen against the rack's layout at the first placement: device frames,
// deck lefts and the crossfader group.
void CheckFirstPlacement(const QImage& screen, const QString& name) {
    const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
    QDir().mkpath(folder);
    screen.save(QStringLiteral("%1/xvfb-%2.png").arg(folder, name));
    const int top = ContentTop(screen);
    ASSERT_GT(top, kTop) << "no rack frame below the menu bar";
    const int menuBar = top - kTop;
    // The library takes what the other devices (pair 1, pair 2 minimised, mixer,
    // crossfader) leave of the content area: the stack fills the window to its bottom.
    const int library = kHeight - menuBar - (209 + 28 + 209 + 88);
    RackPixels::ExpectRack(screen, QPoint(0, top), kWidth - 16, {209, library, 28, 209, 88});
    // Nothing of the rack right of its width.
    EXPECT_NE(screen.pixelColor(kWidth + 10, top + 5), RackPixels::kFrameTop);
}

// Starts the program on the display, waits for the rack, checks the screen and ends the
// program by SIGTERM.
void RunOnce(const VirtualDisplay& display, const QString& home, const QString& name) {
    QProcess quendal;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUENDAL_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.Name());
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" QUENDAL_XCB_LSAN_SUPPRESSIONS));
    StartProgramInHome(quendal, home, environment);
    ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();
    QByteArray console = ConsoleUntilTheRackIsUp(quendal);
    ASSERT_TRUE(console.contains(kRackIsUp)) << console.toStdString();
    const QImage screen = GrabWhen(display, [](const QImage& grab) { return ContentTop(grab) > kTop; });
    ASSERT_FALSE(screen.isNull()) << "the virtual display's framebuffer could not be read";
    EXPECT_EQ(screen.size(), QSize(kScreenWidth, kScreenHeight));
    CheckFirstPlacement(screen, name);
    SignalProgram(quendal, SIGTERM);
    ASSERT_TRUE(quendal.waitForFinished(20000));
    console += quendal.readAllStandardError();
    EXPECT_EQ(quendal.exitCode(), 0) << console.toStdString();
}

TEST(FinishedRackOnXvfb, ComesUpAtItsFirstPlacementAndComesBackThere) {
    const testsupport::TempDir home;
    home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    home.write("config/Quendal/Quendal preferences", "PrefsCompletedSetupAssistant\ntrue\n");
    const testsupport::TempDir framebuffer;
    VirtualDisplay display;
    if (!display.Start(kScreenWidth, kScreenHeight, QString::fromStdString(framebuffer.path().string())))
        GTEST_SKIP() << "no Xvfb here (package xvfb)";
    const QString folder = QString::fromStdString(home.path().string());

    ASSERT_NO_FATAL_FAILURE(RunOnce(display, folder, QStringLiteral("first-start")));
    const QMap<QString, QString> stored = Preferences(folder);
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayPreferredScreen")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayPreviousRackXPosition")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayPreviousRackYPosition")), QString::number(kTop));
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayPreviousRackWidth")), QString::number(kWidth));
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayPreviousRackHeight")), QString::number(kHeight));
    EXPECT_EQ(stored.value(QStringLiteral("PrefsDisplayFullScreen")), QStringLiteral("false"));

    // The next start restores it: the same screen, the same place, the same stored values.
    ASSERT_NO_FATAL_FAILURE(RunOnce(display, folder, QStringLiteral("next-start")));
    const QMap<QString, QString> again = Preferences(folder);
    for (const char* key : {"PrefsDisplayPreferredScreen", "PrefsDisplayPreviousRackXPosition",
                            "PrefsDisplayPreviousRackYPosition", "PrefsDisplayPreviousRackWidth",
                            "PrefsDisplayPreviousRackHeight", "PrefsDisplayFullScreen",
                            "PrefsDisplayRackDeviceLibrary1MaximisedHeight"})
        EXPECT_EQ(again.value(QString::fromLatin1(key)), stored.value(QString::fromLatin1(key))) << key;
}

} // namespace
