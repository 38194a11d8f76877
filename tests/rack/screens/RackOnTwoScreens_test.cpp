// The rack on the two offscreen screens of this folder (the main 1440 x 900 at 0,0, a
// second 1920 x 1200 at 1440,0): full screen on the screen showing most of the window,
// the menu bar hidden only on the main one, Esc leaving full screen, moves in full screen,
// and a start in full screen, whose hidden menu bar's keys still work.
#include "rack/RackFixture.h"

#include "core/Menu.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

class RackOnTwoScreens : public RackFixture {
public:
    void SetUp() override {
        RackFixture::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
    }

    static QScreen* Screen(int i) { return QGuiApplication::screens().at(i); }

    // Opens the rack on the system's screens at a stored placement.
    void OpenAt(const QRect& stored, int screen, bool fullScreen) {
        OpenOn(RackScreens::System(), [&](RackMainWindow&) {
            ModPrefs::PrefsDisplayPreferredScreen = screen;
            ModPrefs::PrefsDisplayPreviousRackXPosition = stored.x();
            ModPrefs::PrefsDisplayPreviousRackYPosition = stored.y();
            ModPrefs::PrefsDisplayPreviousRackWidth = stored.width();
            ModPrefs::PrefsDisplayPreviousRackHeight = stored.height();
            ModPrefs::PrefsDisplayFullScreen = fullScreen;
        });
    }

    bool MenuBarShown() const { return rack->menuBar()->isVisibleTo(rack.get()); }
    QRect Stored() const {
        return QRect(ModPrefs::PrefsDisplayPreviousRackXPosition, ModPrefs::PrefsDisplayPreviousRackYPosition,
                     ModPrefs::PrefsDisplayPreviousRackWidth, ModPrefs::PrefsDisplayPreviousRackHeight);
    }

    // Esc as the window system delivers it (the Full Screen item's shortcut) to the window in
    // full screen on the main screen: back at `placed` with the bar shown, then full screen
    // again with the bar hidden.
    void EscLeavesFullScreenAndTakesItBack(const QRect& placed) {
        rack->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rack.get()));
        QTest::keyClick(rack->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(rack->isFullScreen());
        EXPECT_TRUE(MenuBarShown());
        EXPECT_EQ(rack->geometry(), placed);
        EXPECT_FALSE(ModPrefs::PrefsDisplayFullScreen);
        QTest::keyClick(rack->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(rack->isFullScreen());
        EXPECT_FALSE(MenuBarShown());
        rack->SetIsFullScreen(false);
    }
};

TEST_F(RackOnTwoScreens, FullScreenGoesToTheScreenShowingMostOfTheWindowAndKeepsTheMenuBarThere) {
    OpenAt(QRect(100, 100, 1024, 700), 0, false);
    // Put there as the window system might: the moved handler would fit it to the main
    // screen, whose corner it holds.
    const FakeScreens none;
    rack->SetScreens(none);
    rack->setGeometry(900, 0, 1024, 1100);
    QApplication::processEvents();
    rack->SetScreens(RackScreens::System());
    ASSERT_EQ(rack->geometry(), QRect(900, 0, 1024, 1100));
    // The centre (1412, 550) lies on the main screen; the second shows more of the window.
    EXPECT_EQ(QGuiApplication::screenAt(rack->geometry().center()), Screen(0));
    EXPECT_EQ(rack->CurrentScreen(), 0);
    EXPECT_EQ(rack->PredominantScreen(), 1);

    const QRect stored = Stored();
    rack->SetIsFullScreen(true);
    QApplication::processEvents();
    EXPECT_TRUE(rack->isFullScreen());
    EXPECT_EQ(rack->geometry(), QRect(1440, 0, 1920, 1200));
    EXPECT_EQ(rack->screen(), Screen(1));
    EXPECT_TRUE(MenuBarShown());
    EXPECT_TRUE(ModPrefs::PrefsDisplayFullScreen);
    // The move into full screen stored the screen, not the full-screen size.
    EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, 1);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(rack->Content().size(), QSize(1920, 1200 - rack->menuBar()->height()));

    rack->SetIsFullScreen(false);
    QApplication::processEvents();
    EXPECT_FALSE(rack->isFullScreen());
    // Back from full screen the moved handler fits the window to the main screen again.
    EXPECT_EQ(rack->geometry(), QRect(900, 0, 1024, 900));
    EXPECT_EQ(Stored(), QRect(900, 0, 1024, 900));
    EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, 0);
    EXPECT_TRUE(MenuBarShown());
    EXPECT_FALSE(ModPrefs::PrefsDisplayFullScreen);
}

TEST_F(RackOnTwoScreens, OnTheMainScreenTheBarHidesAndEscLeavesFullScreen) {
    OpenAt(QRect(100, 100, 1024, 700), 0, false);
    rack->SetIsFullScreen(true);
    QApplication::processEvents();
    ASSERT_TRUE(rack->isFullScreen());
    EXPECT_EQ(rack->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_FALSE(MenuBarShown());
    EXPECT_EQ(rack->Content().size(), QSize(1440, 900));
    EXPECT_EQ(ScrollBar().height(), 901);
    EXPECT_EQ(Stored(), QRect(100, 100, 1024, 700));
    EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, 0);

    ASSERT_NO_FATAL_FAILURE(EscLeavesFullScreenAndTakesItBack(QRect(100, 100, 1024, 700)));
}

TEST_F(RackOnTwoScreens, MovesInFullScreenStoreTheScreenButNotTheSize) {
    OpenAt(QRect(1600, 100, 1024, 700), 1, false);
    ASSERT_EQ(rack->geometry(), QRect(1600, 100, 1024, 700));
    rack->SetIsFullScreen(true);
    QApplication::processEvents();
    ASSERT_EQ(rack->geometry(), QRect(1440, 0, 1920, 1200));
    // The window system moves the full-screen window to the main screen.
    ModPrefs::PrefsDisplayPreferredScreen = -1;
    rack->setScreen(Screen(0));
    rack->setWindowState(rack->windowState() & ~Qt::WindowFullScreen);
    rack->setWindowState(rack->windowState() | Qt::WindowFullScreen);
    QApplication::processEvents();
    ASSERT_EQ(rack->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, 0);
    EXPECT_EQ(Stored(), QRect(1600, 100, 1024, 700));
    // The moved handler leaves a full-screen window its size.
    rack->Event_Moved();
    EXPECT_EQ(rack->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_EQ(Stored(), QRect(1600, 100, 1024, 700));
    rack->SetIsFullScreen(false);
}

TEST_F(RackOnTwoScreens, AStartInFullScreenOpensFullScreenWithoutShowingTheWindowEarly) {
    const struct {
        int screen;
        QRect stored;
        QRect fullScreen;
        bool menuBar;
    } rows[] = {
        {1, QRect(1600, 100, 1024, 700), QRect(1440, 0, 1920, 1200), true},
        {0, QRect(100, 100, 1024, 700), QRect(0, 0, 1440, 900), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        SetUp();
        rack = std::make_unique<RackMainWindow>();
        ModPrefs::PrefsDisplayPreferredScreen = row.screen;
        ModPrefs::PrefsDisplayPreviousRackXPosition = row.stored.x();
        ModPrefs::PrefsDisplayPreviousRackYPosition = row.stored.y();
        ModPrefs::PrefsDisplayPreviousRackWidth = row.stored.width();
        ModPrefs::PrefsDisplayPreviousRackHeight = row.stored.height();
        ModPrefs::PrefsDisplayFullScreen = true;
        rack->Initialise();
        QApplication::processEvents();
        // Start-up shows the window: Initialise only placed it. Full screen waits for the
        // window to be shown where it stands, so that leaving it gives that place back.
        EXPECT_FALSE(rack->isVisible());
        EXPECT_FALSE(rack->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(rack->geometry(), row.stored);
        rack->show();
        QApplication::processEvents();
        EXPECT_TRUE(rack->isFullScreen());
        EXPECT_EQ(rack->geometry(), row.fullScreen);
        EXPECT_EQ(MenuBarShown(), row.menuBar);
        EXPECT_EQ(Stored(), row.stored);
        rack->SetIsFullScreen(false);
        QApplication::processEvents();
        EXPECT_EQ(rack->geometry(), row.stored);
        TearDown();
    }
}

TEST_F(RackOnTwoScreens, AStartInFullScreenOnTheMainScreenKeepsTheMenusKeys) {
    OpenAt(QRect(100, 100, 1024, 700), 0, true);
    ASSERT_TRUE(rack->isFullScreen());
    ASSERT_FALSE(MenuBarShown());
    // The quit and preferences commands as the rack's own would take them, without their boxes.
    QStringList chosen;
    QObject inTheRack(rack.get());
    for (const char* name : {"FileQuit", "GeneralPreferencesMenuItem"})
        Menu::Instance()->AddMenuHandler(&inTheRack, QString::fromLatin1(name), [&chosen, name](int) {
            chosen << QString::fromLatin1(name);
            return true;
        });
    rack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rack.get()));
    QTest::keyClick(rack->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(rack->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(chosen,
              QStringList({QStringLiteral("FileQuit"), QStringLiteral("GeneralPreferencesMenuItem")}));
    ASSERT_NO_FATAL_FAILURE(EscLeavesFullScreenAndTakesItBack(QRect(100, 100, 1024, 700)));
}

} // namespace
