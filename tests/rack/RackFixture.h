#pragma once
// The real rack window, offscreen and in process, with an audio environment and
// controllers of the test's own: created with the display preferences' defaults (or the
// test's), initialised and shown, at a content size the test chooses. Open places it on a
// screen of its own, roomy enough for the rack's full 1024 x 1125 content area.
#include "controls/RackGeometry.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"
#include "rack/RackMainWindow.h"
#include "rack/RackScreens.h"
#include "rack/devices/RackDeviceCanvas.h"
#include "subsystems/Subsystems.h"
#include "support/BuildTree.h"
#include "support/qt/CountingEnvironment.h"
#include "support/qt/RecordingControllers.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Screens of a test's own shape: whole and available areas; windows can be placed unless
// the test says otherwise.
class FakeScreens : public RackScreens {
public:
    struct Area {
        QRect whole;
        QRect available;
    };
    std::vector<Area> areas;
    bool canPlace = true;

    int Count() const override { return int(areas.size()); }
    QRect Whole(int screen) const override { return areas.at(size_t(screen)).whole; }
    QRect Available(int screen) const override { return areas.at(size_t(screen)).available; }
    QScreen* Handle(int) const override { return nullptr; }
    bool CanPlaceWindows() const override { return canPlace; }
};

// The counting environment, with or without the internal mixer and crossfader.
class RackTestEnvironment : public CountingEnvironment {
public:
    bool usesInternalMixer = true;
    bool UsesInternalMixerAndCrossfader() override { return usesInternalMixer; }
};

class RackFixture : public testing::Test {
public:
    RackTestEnvironment* environment = nullptr;
    RecordingControllers* controllers = nullptr;
    QStringList controllerCalls;
    std::unique_ptr<RackMainWindow> rack;

    void SetUp() override {
        Subsystems s;
        auto env = std::make_unique<RackTestEnvironment>();
        environment = env.get();
        s.audioEnvironment = std::move(env);
        auto recording = std::make_unique<RecordingControllers>();
        controllers = recording.get();
        s.controllers = std::move(recording);
        Subsystems::Install(std::move(s));
        ModPrefs::PrefsDisplayRackDeviceHidden = QList<bool>(6, false);
        ModPrefs::PrefsDisplayRackDeviceMinimised = QList<bool>(6, false);
        ModPrefs::PrefsDisplayRackDeviceMinimised[3] = true;
        ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = 209;
        ModPrefs::PrefsDisplayLibrarySplitterPosition = 212;
        ModPrefs::PrefsDisplayMaximised = false;
        ModPrefs::PrefsCrossfaderChannelActive = {false, true, false, true, false, false, true, false, true};
    }

    void TearDown() override {
        if (rack && RackMainWindow::Current() == rack.get())
            rack->Event_Close();
        rack.reset();
        Subsystems::Install(Subsystems::Standard());
    }

    // Creates, initialises and shows the rack with a content area of 1024 x 1125.
    void Open() {
        static const FakeScreens roomy = [] {
            FakeScreens screens;
            screens.areas = {{QRect(0, 0, 2400, 1600), QRect(0, 0, 2400, 1600)}};
            return screens;
        }();
        OpenOn(roomy, [](RackMainWindow& window) {
            ModPrefs::PrefsDisplayPreferredScreen = 0;
            ModPrefs::PrefsDisplayPreviousRackXPosition = 0;
            ModPrefs::PrefsDisplayPreviousRackYPosition = 22;
            ModPrefs::PrefsDisplayPreviousRackWidth = 1024;
            ModPrefs::PrefsDisplayPreviousRackHeight = 1125 + window.menuBar()->sizeHint().height();
            ModPrefs::PrefsDisplayFullScreen = false;
        });
    }

    // Creates the rack on these screens, lets `beforeInitialise` set the stored placement,
    // then initialises and shows it.
    void OpenOn(const RackScreens& screens,
                const std::function<void(RackMainWindow&)>& beforeInitialise = nullptr) {
        rack = std::make_unique<RackMainWindow>();
        rack->SetScreens(screens);
        if (beforeInitialise)
            beforeInitialise(*rack);
        rack->Initialise();
        rack->show();
        QApplication::processEvents();
    }

    // Makes the content area (the rack's window) that size.
    void SetContentSize(int width, int height) {
        rack->resize(width, height + (rack->height() - rack->Content().height()));
        QApplication::processEvents();
        ASSERT_EQ(rack->Content().size(), QSize(width, height));
    }

    RackDeviceCanvas& Device(int index) { return *rack->RackDevices(index); }
    QWidget& Control(const QString& name, int index = ControlRegistry::kNoIndex) {
        return rack->Get<QWidget>(name, index);
    }
    QRect WindowRect(const QString& name, int index = ControlRegistry::kNoIndex) {
        QWidget& control = Control(name, index);
        return QRect(RackGeometry::WindowPos(control), control.size());
    }
    // Whether the control shows: it and every widget it lies in are visible.
    bool Shows(const QString& name, int index = ControlRegistry::kNoIndex) {
        return Control(name, index).isVisibleTo(&rack->Content());
    }
    QScrollBar& ScrollBar() { return rack->Get<QScrollBar>(QStringLiteral("RackScrollBar")); }

    // The window as painted, saved beside the test output under `name`.
    QImage Grab(const QString& name) {
        QApplication::processEvents();
        const QImage grab = rack->Content().grab().toImage();
        const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
        QDir().mkpath(folder);
        grab.save(QStringLiteral("%1/rack-%2.png").arg(folder, name));
        return grab;
    }
};
