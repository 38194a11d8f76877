// The rack's layout at its first placement on each of the two screens and in full screen
// on each: the window, every device's place, the scroll bar, a picture of each state
// beside the test output, and pixel probes of the frames, decks and crossfader group.
#include "RackPixels.h"
#include "rack/RackFixture.h"

#include <QMenuBar>

namespace {

struct State {
    const char* name;
    int screen;
    bool fullScreen;
    QRect window;
    bool menuBar;
};

class RackScreensLayout : public RackFixture {};

TEST_F(RackScreensLayout, FirstPlacementAndFullScreenOnEachScreen) {
    // Placed while hidden, the window leaves room for a title bar; here no window manager
    // frames it, so it keeps that room, below it.
    const State states[] = {
        {"first-placement-screen-0", 0, false, QRect(0, 0, 1024, 878), true},
        {"first-placement-screen-1", 1, false, QRect(1440, 0, 1024, 1178), true},
        {"full-screen-screen-0", 0, true, QRect(0, 0, 1440, 900), false},
        {"full-screen-screen-1", 1, true, QRect(1440, 0, 1920, 1200), true},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        SetUp();
        OpenOn(RackScreens::System(), [&](RackMainWindow&) {
            ModPrefs::PrefsDisplayPreferredScreen = state.screen;
            ModPrefs::PrefsDisplayPreviousRackWidth = -1;
            ModPrefs::PrefsDisplayPreviousRackHeight = -1;
            ModPrefs::PrefsDisplayFullScreen = false;
        });
        // The first placement sized the library to fill the content area.
        const int menuBar = rack->menuBar()->height();
        const int library = 1178 - (state.screen == 0 ? 300 : 0) - menuBar - (209 + 28 + 209 + 88);
        EXPECT_EQ(Device(2).height(), library);
        if (state.fullScreen) {
            rack->SetIsFullScreen(true);
            QApplication::processEvents();
        }
        EXPECT_EQ(rack->geometry(), state.window);
        EXPECT_EQ(rack->menuBar()->isVisibleTo(rack.get()), state.menuBar);
        const QSize content(state.window.width(), state.window.height() - (state.menuBar ? menuBar : 0));
        ASSERT_EQ(rack->Content().size(), content);
        const int width = content.width() - 16;
        const std::array<int, 5> heights = {209, library, 28, 209, 88};
        int top = 0;
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(testing::Message() << "device " << i);
            EXPECT_EQ(RackGeometry::Top(Device(i)), top);
            EXPECT_EQ(Device(i).size(), QSize(width, heights[size_t(i - 1)]));
            top += heights[size_t(i - 1)];
        }
        EXPECT_EQ(WindowRect(QStringLiteral("RackScrollBar")),
                  QRect(width + 1, 0, 16, content.height() + (state.fullScreen ? 1 : -15)));
        EXPECT_EQ(ScrollBar().maximum(), std::max(0, top - content.height()));
        EXPECT_EQ(WindowRect(QStringLiteral("CDPlayer"), 1).left(), RackPixels::LeftDeck(width));
        EXPECT_EQ(WindowRect(QStringLiteral("CDPlayer"), 2).left(), RackPixels::RightDeck(width));
        EXPECT_EQ(WindowRect(QStringLiteral("CrossfaderSelecter"), 1).left(),
                  RackPixels::CrossfaderGroup(width));
        RackPixels::ExpectRack(Grab(QString::fromLatin1(state.name)), QPoint(0, 0), width, heights);
        TearDown();
    }
}

} // namespace
