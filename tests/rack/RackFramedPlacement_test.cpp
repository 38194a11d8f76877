// The rack in a window frame (the offscreen platform's pretend frame, as a window manager
// puts one around it): the stored placement is the frame's corner and the client area's
// size, read back exactly as written; a move is stored as the frame stands, the title bar
// is kept below the available area's top, and a maximised window keeps the placement from
// before it was maximised, which the next start shows before maximising it again.
#include "RackFixture.h"

#include <QWindow>

#include <functional>

namespace {

using Area = FakeScreens::Area;

class RackFramedPlacement : public RackFixture {
public:
    FakeScreens screens;

    // Stores a placement on screen 0, out of full screen, as a quit leaves it.
    static void Store(const QRect& stored) {
        ModPrefs::PrefsDisplayPreferredScreen = 0;
        ModPrefs::PrefsDisplayPreviousRackXPosition = stored.x();
        ModPrefs::PrefsDisplayPreviousRackYPosition = stored.y();
        ModPrefs::PrefsDisplayPreviousRackWidth = stored.width();
        ModPrefs::PrefsDisplayPreviousRackHeight = stored.height();
        ModPrefs::PrefsDisplayFullScreen = false;
    }
    void OpenAt(const QRect& stored) {
        OpenOn(screens, [&](RackMainWindow&) { Store(stored); });
    }
    static QRect Stored() {
        return QRect(ModPrefs::PrefsDisplayPreviousRackXPosition, ModPrefs::PrefsDisplayPreviousRackYPosition,
                     ModPrefs::PrefsDisplayPreviousRackWidth, ModPrefs::PrefsDisplayPreviousRackHeight);
    }
    QRect Frame() const { return rack->frameGeometry(); }
    QMargins Extents() const {
        const QRect frame = rack->frameGeometry();
        const QRect client = rack->geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    }
};

TEST_F(RackFramedPlacement, TheStoredPlacementIsTheFramesCornerReadBackAsWritten) {
    // Panels at the top and the bottom.
    screens.areas = {Area{QRect(0, 0, 2400, 1600), QRect(0, 30, 2400, 1540)}};
    const QRect stored(300, 200, 1100, 900);
    OpenAt(stored);
    if (Extents().isNull())
        GTEST_SKIP() << "this platform puts no frame around windows";
    EXPECT_EQ(Frame().topLeft(), stored.topLeft());
    EXPECT_EQ(rack->size(), stored.size());
    EXPECT_EQ(Stored(), stored);

    // A move is stored as the frame stands, and comes back there at the next start.
    rack->move(500, 150);
    QApplication::processEvents();
    EXPECT_EQ(Frame().topLeft(), QPoint(500, 150));
    EXPECT_EQ(Stored(), QRect(500, 150, 1100, 900));
    TearDown();
    SetUp();
    OpenAt(QRect(500, 150, 1100, 900));
    EXPECT_EQ(Frame().topLeft(), QPoint(500, 150));
    EXPECT_EQ(rack->size(), QSize(1100, 900));
    EXPECT_EQ(Stored(), QRect(500, 150, 1100, 900));

    // A title bar moved above the available area comes back to its top at once, and a
    // moved frame higher than the area is made as high as the area.
    rack->move(500, 10);
    QApplication::processEvents();
    EXPECT_EQ(Frame().topLeft(), QPoint(500, 30));
    rack->resize(1100, 1540);
    rack->move(500, 40);
    QApplication::processEvents();
    EXPECT_EQ(Frame().height(), 1540);
    EXPECT_EQ(Stored(), QRect(500, 40, 1100, 1540 - Extents().top() - Extents().bottom()));
}

TEST_F(RackFramedPlacement, AMaximisedWindowKeepsThePlacementFromBeforeAndStoresTheState) {
    // A window manager may report the state with the move into it, or move the window there
    // first and report the state after: the placement stored stays the one from before.
    const struct {
        const char* name;
        std::function<void(RackMainWindow&, Qt::WindowStates)> change;
    } managers[] = {
        {"state with the move",
         [](RackMainWindow& window, Qt::WindowStates state) { window.setWindowState(state); }},
        {"move before the state",
         [](RackMainWindow& window, Qt::WindowStates state) {
             window.windowHandle()->setWindowStates(state);
         }},
    };
    screens.areas = {Area{QRect(0, 0, 2400, 1600), QRect(0, 30, 2400, 1540)}};
    const QRect own(300, 200, 1100, 900);
    for (const auto& manager : managers) {
        SCOPED_TRACE(manager.name);
        OpenAt(own);
        if (Extents().isNull())
            GTEST_SKIP() << "this platform puts no frame around windows";
        manager.change(*rack, Qt::WindowMaximized);
        QApplication::processEvents();
        ASSERT_TRUE(rack->isMaximized());
        EXPECT_NE(Frame().topLeft(), own.topLeft());
        EXPECT_EQ(Stored(), own);
        EXPECT_TRUE(ModPrefs::PrefsDisplayMaximised);
        manager.change(*rack, Qt::WindowNoState);
        QApplication::processEvents();
        ASSERT_FALSE(rack->isMaximized());
        EXPECT_EQ(QRect(Frame().topLeft(), rack->size()), own);
        EXPECT_EQ(Stored(), own);
        EXPECT_FALSE(ModPrefs::PrefsDisplayMaximised);
        TearDown();
        SetUp();
    }
}

TEST_F(RackFramedPlacement,
       AStartAfterAMaximisedQuitIsMaximisedOnceShownAndRestoresToThePlacementFromBefore) {
    screens.areas = {Area{QRect(0, 0, 2400, 1600), QRect(0, 30, 2400, 1540)}};
    const QRect own(300, 200, 1100, 900);
    rack = std::make_unique<RackMainWindow>();
    rack->SetScreens(screens);
    Store(own);
    ModPrefs::PrefsDisplayMaximised = true;
    rack->Initialise();
    // Placed and not yet shown: the window manager is asked to maximise the window only once
    // it has framed it where it stands.
    EXPECT_FALSE(rack->isMaximized());
    rack->show();
    QApplication::processEvents();
    if (Extents().isNull())
        GTEST_SKIP() << "this platform puts no frame around windows";
    EXPECT_TRUE(rack->isMaximized());
    EXPECT_EQ(Stored(), own);
    EXPECT_TRUE(ModPrefs::PrefsDisplayMaximised);
    rack->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(QRect(Frame().topLeft(), rack->size()), own);
    EXPECT_FALSE(ModPrefs::PrefsDisplayMaximised);
}

} // namespace
