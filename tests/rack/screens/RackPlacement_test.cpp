// The rack's placement on screen lists of any shape: where the stored placement puts the
// window, what it stores, the first placement's library height, which screen holds the
// window, and the moved handler.
#include "rack/RackFixture.h"
#include "rack/RackPlacement.h"
#include "rack/devices/RackDeviceLibrary.h"

#include <QMenuBar>

namespace {

using Area = FakeScreens::Area;

// A main screen with a 22-pixel menu bar and a 22-pixel dock.
const Area kMain{QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 856)};
const Area kSecond{QRect(1440, 0, 1920, 1200), QRect(1440, 0, 1920, 1200)};
const Area kNarrow{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
const Area kShort{QRect(0, 0, 1440, 350), QRect(0, 0, 1440, 350)};

constexpr int kMinimum = -2; // the window's minimum (width or height)

struct Row {
    const char* name;
    std::vector<Area> screens;
    int screen;
    QRect stored; // width and height -1: never stored
    QRect expected;
    bool canPlace = true;
};

class RackPlacementOnFakeScreens : public RackFixture {
public:
    FakeScreens screens;

    void SetUp() override {
        RackFixture::SetUp();
        Open();
    }

    int MenuBar() const { return rack->menuBar()->sizeHint().height(); }

    static void Store(const QRect& r) {
        ModPrefs::PrefsDisplayPreviousRackXPosition = r.x();
        ModPrefs::PrefsDisplayPreviousRackYPosition = r.y();
        ModPrefs::PrefsDisplayPreviousRackWidth = r.width();
        ModPrefs::PrefsDisplayPreviousRackHeight = r.height();
    }
    static QRect Stored() {
        return QRect(ModPrefs::PrefsDisplayPreviousRackXPosition, ModPrefs::PrefsDisplayPreviousRackYPosition,
                     ModPrefs::PrefsDisplayPreviousRackWidth, ModPrefs::PrefsDisplayPreviousRackHeight);
    }
};

TEST_F(RackPlacementOnFakeScreens, TheStoredPlacementIsKeptOnItsScreen) {
    const int minWidth = rack->minimumWidth();
    ASSERT_EQ(minWidth, 1024);
    const QRect before(300, 200, 1100, 700);
    const std::vector<Row> rows = {
        {"first start", {kMain}, 0, QRect(0, 0, -1, -1), QRect(0, 44, 1024, 834)},
        {"first start, height only never stored", {kMain}, 0, QRect(5, 5, 1200, -1), QRect(0, 44, 1024, 834)},
        {"first start on the second screen",
         {kMain, kSecond},
         1,
         QRect(0, 0, -1, -1),
         QRect(1440, 22, 1024, 1178)},
        {"stored left 1500 on a 1440 screen",
         {kMain},
         0,
         QRect(1500, 100, 1024, 700),
         QRect(0, 100, 1024, 700)},
        {"left 40 from the right edge stays",
         {kMain},
         0,
         QRect(1400, 100, 1024, 700),
         QRect(1400, 100, 1024, 700)},
        {"a screen narrower than the minimum width",
         {kNarrow},
         0,
         QRect(0, 100, 1200, 400),
         QRect(0, 100, 1024, 400)},
        {"wider than the screen", {kMain}, 0, QRect(0, 100, 1600, 700), QRect(0, 100, 1440, 700)},
        {"stored left -3000", {kMain}, 0, QRect(-3000, 100, 1024, 700), QRect(0, 100, 1024, 700)},
        {"40 pixels on the screen stay",
         {kMain},
         0,
         QRect(-984, 100, 1024, 700),
         QRect(-984, 100, 1024, 700)},
        {"39 pixels do not", {kMain}, 0, QRect(-985, 100, 1024, 700), QRect(0, 100, 1024, 700)},
        {"stored height 50", {kMain}, 0, QRect(100, 100, 1024, 50), QRect(100, 100, 1024, kMinimum)},
        {"stored width 0", {kMain}, 0, QRect(100, 100, 0, 700), QRect(100, 100, 1024, 700)},
        {"top above the menu bar and title",
         {kMain},
         0,
         QRect(100, 30, 1024, 700),
         QRect(100, 44, 1024, 700)},
        {"top near the bottom edge", {kMain}, 0, QRect(100, 883, 1024, 300), QRect(100, 44, 1024, 300)},
        {"taller than the available area", {kMain}, 0, QRect(100, 44, 1024, 1000), QRect(100, 44, 1024, 834)},
        {"stored on the main screen, placed on the second",
         {kMain, kSecond},
         1,
         QRect(100, 100, 1024, 700),
         QRect(1440, 100, 1024, 700)},
        {"a preferred screen that is gone",
         {kMain},
         3,
         QRect(1500, 100, 1024, 700),
         QRect(0, 100, 1024, 700)},
        {"no screen", {}, 0, QRect(1500, 100, 1024, 700), before},
        {"a platform that places windows itself",
         {kMain},
         0,
         QRect(-3000, 100, 1024, 1000),
         QRect(before.topLeft(), QSize(1024, 834)),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screens.areas = row.screens;
        screens.canPlace = row.canPlace;
        rack->SetScreens(screens);
        rack->setGeometry(before);
        QApplication::processEvents();
        Store(row.stored);
        ModPrefs::PrefsDisplayFullScreen = false;
        rack->SetRackPosition(row.screen);
        QApplication::processEvents();
        QRect expected = row.expected;
        if (expected.height() == kMinimum)
            expected.setHeight(rack->minimumHeight());
        EXPECT_EQ(rack->geometry(), expected);
        // What is stored is where the window stands; a platform that places windows itself
        // keeps the stored position.
        const QRect stored = Stored();
        if (row.screens.empty())
            EXPECT_EQ(stored, row.stored);
        else if (!row.canPlace)
            EXPECT_EQ(stored, QRect(row.stored.topLeft(), expected.size()));
        else
            EXPECT_EQ(stored, expected);
        EXPECT_FALSE(rack->isFullScreen());
    }
}

TEST_F(RackPlacementOnFakeScreens, TheFirstPlacementGivesTheLibraryWhatTheOtherDevicesLeave) {
    const struct {
        const char* name;
        Area screen;
        std::function<void(RackFixture&)> setUp;
        int others; // the other shown devices' heights
    } rows[] = {
        {"defaults: pair 2 minimised", kMain, nullptr, 209 + 28 + 209 + 88},
        {"mixer hidden, crossfader minimised", kMain,
         [](RackFixture& f) {
             f.Device(4).Hide();
             f.Device(5).Minimise();
         },
         209 + 28 + 28},
        {"a short screen: never below the minimum", kShort, nullptr, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.setUp)
            row.setUp(*this);
        screens.areas = {row.screen};
        rack->SetScreens(screens);
        Store(QRect(0, 0, -1, -1));
        rack->SetRackPosition(0);
        QApplication::processEvents();
        const int height = row.screen.available.height() - 22;
        EXPECT_EQ(rack->height(), height);
        const int library = row.others < 0 ? 120 : height - MenuBar() - row.others;
        EXPECT_EQ(Device(2).height(), library);
        EXPECT_EQ(Device(2).MaximisedHeight, library);
        EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight, library);
        if (row.others >= 0) {
            // The stack fills the content area exactly: nothing to scroll.
            EXPECT_EQ(Control(QStringLiteral("RackScrollCanvas")).height(), rack->Content().height());
            EXPECT_EQ(ScrollBar().maximum(), 0);
        }
    }
}

TEST(RackScreenFinding, CornersSharesAndNoScreen) {
    FakeScreens screens;
    // Two screens side by side, a third below the first.
    screens.areas = {kMain, kSecond, {QRect(0, 900, 1440, 900), QRect(0, 900, 1440, 900)}};
    const struct {
        const char* name;
        QRect window;
        int current;
        int predominant;
    } rows[] = {
        {"corner on the second's left edge", QRect(1440, 10, 1024, 700), 1, 1},
        {"corner one pixel left of it", QRect(1439, 10, 1024, 700), 0, 1},
        {"corner on the third's top edge", QRect(100, 900, 1024, 700), 2, 2},
        {"corner on no screen", QRect(2000, 1500, 1024, 700), 0, 0},
        {"mostly on the second, centre on the main", QRect(900, 0, 1024, 1100), 0, 1},
        {"equal shares: the lower number", QRect(928, 100, 1024, 500), 0, 0},
        {"on no screen", QRect(-5000, -5000, 1024, 700), 0, 0},
        {"corner left of every screen", QRect(-10, 100, 1024, 700), 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RackPlacement::ScreenHolding(screens, row.window.topLeft()), row.current);
        EXPECT_EQ(RackPlacement::Predominant(screens, row.window), row.predominant);
    }
    const FakeScreens none;
    EXPECT_EQ(RackPlacement::ScreenHolding(none, QPoint(0, 0)), 0);
    EXPECT_EQ(RackPlacement::Predominant(none, QRect(0, 0, 100, 100)), 0);
}

TEST_F(RackPlacementOnFakeScreens, TheMovedHandlerKeepsTheWindowOnItsScreenAndStoresIt) {
    screens.areas = {kMain, {QRect(1440, 0, 1200, 700), QRect(1440, 30, 1200, 620)}};
    rack->SetScreens(screens);
    const struct {
        const char* name;
        QRect moved;
        QRect expected;
        int screen;
    } rows[] = {
        {"top above the available top and title: back at once", QRect(100, 5, 1024, 700),
         QRect(100, 44, 1024, 700), 0},
        {"on the second screen", QRect(1500, 100, 1024, 500), QRect(1500, 100, 1024, 500), 1},
        {"wider than the second's available area", QRect(1450, 100, 1300, 500), QRect(1450, 100, 1200, 500),
         1},
        {"taller than the second's available area", QRect(1450, 100, 1100, 700), QRect(1450, 100, 1100, 598),
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rack->setGeometry(row.moved);
        QApplication::processEvents();
        EXPECT_EQ(rack->geometry(), row.expected);
        EXPECT_EQ(Stored(), rack->geometry());
        EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, row.screen);
    }
    // An available area lower than the window's minimum: the window keeps its minimum and
    // stores the size it has.
    screens.areas = {{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 60)}};
    rack->setGeometry(QRect(100, 22, 1024, 700));
    QApplication::processEvents();
    EXPECT_EQ(rack->height(), rack->minimumHeight());
    EXPECT_EQ(Stored(), rack->geometry());
}

} // namespace
