// The rack's placement on screen lists of any shape: the arithmetic of frames on screens
// (first placements, stored placements kept on their screen, moved windows), where the
// stored placement puts the window and what it stores, the first placement's library
// height, which screen holds the window, and the moved handler.
#include "rack/RackFixture.h"
#include "rack/RackPlacement.h"
#include "rack/devices/RackDeviceLibrary.h"

#include <QMenuBar>

#include <optional>

namespace {

using Area = FakeScreens::Area;
using RackPlacement::Placement;

// A main screen with a 22-pixel menu bar and a 22-pixel dock.
const Area kMain{QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 856)};
// Starts exactly where the main screen ends, at x 1440, so a frame's left of 1439 is on the main
// screen and 1440 on this one. Nothing is reserved here: the available area is the whole screen.
const Area kSecond{QRect(1440, 0, 1920, 1200), QRect(1440, 0, 1920, 1200)};
// Narrower than the rack's minimum width of 1024, so no placement fits it in full.
const Area kNarrow{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
// Lower than the 534 pixels that the devices other than the library take by default, which leaves
// the library nothing but its minimum.
const Area kShort{QRect(0, 0, 1440, 350), QRect(0, 0, 1440, 350)};
// A desktop without panels, and one with a 30-pixel panel at the bottom.
const Area kDesktop{QRect(0, 0, 1600, 1200), QRect(0, 0, 1600, 1200)};
// The panel takes the lowest 30 rows, so the available area has the screen's own top-left corner
// and differs in height alone.
const Area kPanel{QRect(0, 0, 1600, 1200), QRect(0, 0, 1600, 1170)};

// Window managers' frames: openbox's title bar, border and bottom handle; a thick one; none.
const QMargins kOpenbox(1, 20, 1, 5);
// Adds 8 to the width and 34 to the height, against 2 and 25 for openbox, so a frame size fixed in
// the arithmetic would fail one of the two.
const QMargins kThick(4, 30, 4, 4);
// Default margins are zero: the frame and the client area are then the same rectangle.
const QMargins kNone;

// The two halves of a placement measure different things: the corner is the frame's, the size is
// the client area's without its frame. Every expected value in the tables below is to be read that
// way.
Placement At(int left, int top, int width, int height) {
    return {QPoint(left, top), QSize(width, height)};
}

// The window's whole frame for a placement.
QRect Frame(const Placement& placement, const QMargins& frame) {
    // The corner needs no change, as it is the frame's already; the size grows by left + right and
    // top + bottom. With openbox's margins 1024 x 1175 becomes 1026 x 1200.
    return QRect(placement.frameTopLeft, placement.size.grownBy(frame));
}

// A frame that shares edges with the available area counts as inside, which the first placements
// need because they fill its whole height.
bool Inside(const QRect& frame, const Area& area) {
    return area.available.contains(frame);
}

// The first placement takes the available area's corner, the minimum width it is given and all the
// height the frame leaves. The thick frame on 1200 rows gives 1200 - 30 - 4 = 1166.
TEST(RackPlacementArithmetic, TheWholeFrameStandsInTheAvailableAreaAtTheFirstPlacement) {
    const struct {
        const char* name;
        Area screen;
        QMargins frame;
        Placement expected;
        QRect expectedFrame;
    } rows[] = {
        {"openbox on 1600 x 1200", kDesktop, kOpenbox, At(0, 0, 1024, 1175), QRect(0, 0, 1026, 1200)},
        {"openbox above a panel", kPanel, kOpenbox, At(0, 0, 1024, 1145), QRect(0, 0, 1026, 1170)},
        {"a thick frame", kDesktop, kThick, At(0, 0, 1024, 1166), QRect(0, 0, 1032, 1200)},
        {"not yet framed: room for a title bar", kMain, RackPlacement::kAssumedFrame, At(0, 22, 1024, 834),
         QRect(0, 22, 1024, 856)},
        {"no frame", kMain, kNone, At(0, 22, 1024, 856), QRect(0, 22, 1024, 856)},
        {"on a second screen", kSecond, kOpenbox, At(1440, 0, 1024, 1175), QRect(1440, 0, 1026, 1200)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Placement first = RackPlacement::First(row.screen.available, 1024, row.frame);
        EXPECT_EQ(first, row.expected);
        // The outer rectangle is written out in each row too, so that an error in the client size
        // can't hide behind the margins.
        EXPECT_EQ(Frame(first, row.frame), row.expectedFrame);
        EXPECT_TRUE(Inside(Frame(first, row.frame), row.screen));
        // Started again, it stays exactly there.
        EXPECT_EQ(RackPlacement::KeptOnScreen(first, row.screen.whole, row.screen.available, 1024, row.frame),
                  first);
    }
}

// Each limit is tested on both sides. Across, the whole frame counts: at left -986 a frame 1026
// wide shows 40 pixels and stays, at -987 it shows 39 and goes to the available area's left. Down,
// the frame's top is measured against the whole screen's bottom: 900 - 860 = 40 stays, although
// the available area ends at 878. A lost left or top is replaced alone; the other coordinate is
// kept.
TEST(RackPlacementArithmetic, AStoredPlacementIsKeptOnItsScreenByItsFrame) {
    const struct {
        const char* name;
        Area screen;
        QMargins frame;
        Placement stored;
        Placement expected;
    } rows[] = {
        {"maximised by openbox, started again", kDesktop, kOpenbox, At(0, 0, 1598, 1175),
         At(0, 0, 1598, 1175)},
        {"moved by the user", kDesktop, kOpenbox, At(300, 100, 1024, 900), At(300, 100, 1024, 900)},
        {"the frame's top above the available area", kPanel, kOpenbox, At(10, -5, 1024, 900),
         At(10, 0, 1024, 900)},
        {"the frame's top under the menu bar", kMain, kNone, At(100, 10, 1024, 700), At(100, 22, 1024, 700)},
        {"a client area as high as the screen", kDesktop, kOpenbox, At(0, 0, 1024, 1200),
         At(0, 0, 1024, 1175)},
        {"the frame one pixel too high", kDesktop, kOpenbox, At(0, 0, 1024, 1176), At(0, 0, 1024, 1175)},
        {"a frame as wide as the screen stays", kDesktop, kOpenbox, At(0, 0, 1598, 900), At(0, 0, 1598, 900)},
        {"the frame wider than the screen", kDesktop, kOpenbox, At(0, 0, 1600, 900), At(0, 0, 1598, 900)},
        {"a screen narrower than the minimum width", kNarrow, kOpenbox, At(0, 100, 1200, 400),
         At(0, 100, 1024, 400)},
        {"stored left 1500 on a 1440 screen", kMain, kNone, At(1500, 100, 1024, 700), At(0, 100, 1024, 700)},
        {"left 40 from the right edge stays", kMain, kNone, At(1400, 100, 1024, 700),
         At(1400, 100, 1024, 700)},
        {"40 pixels of the frame on the screen stay", kMain, kOpenbox, At(-986, 100, 1024, 700),
         At(-986, 100, 1024, 700)},
        {"39 do not", kMain, kOpenbox, At(-987, 100, 1024, 700), At(0, 100, 1024, 700)},
        {"the frame's top 40 above the bottom stays", kMain, kNone, At(100, 860, 1024, 300),
         At(100, 860, 1024, 300)},
        {"39 above it does not", kMain, kNone, At(100, 861, 1024, 300), At(100, 22, 1024, 300)},
        {"stored on the main screen, placed on the second", kSecond, kOpenbox, At(100, 100, 1024, 700),
         At(1440, 100, 1024, 700)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rectangles are needed: the whole screen decides whether enough of the frame still
        // shows at the bottom, the available area gives the limits for the top and the size.
        const Placement kept =
            RackPlacement::KeptOnScreen(row.stored, row.screen.whole, row.screen.available, 1024, row.frame);
        EXPECT_EQ(kept, row.expected);
        const QRect frame = Frame(kept, row.frame);
        // These bounds hold for every row whatever its expected value: the top edge stays
        // reachable and the frame is never higher than the available area.
        EXPECT_GE(frame.top(), row.screen.available.top());
        EXPECT_LE(frame.height(), row.screen.available.height());
        // The minimum width wins over the screen. On the 800-pixel screen the client area stays
        // 1024 wide and its frame 1026, so the bound is the larger of 800 and 1026.
        EXPECT_LE(frame.width(),
                  std::max(row.screen.available.width(), 1024 + row.frame.left() + row.frame.right()));
    }
}

// Unlike the stored case, no screen is passed in: the list is, and the function finds the screen
// from the placement. Top and size are corrected, but a frame reaching past the right edge stays
// there: from left 1650 a frame 1200 wide ends at 2850, beyond the second screen's 2800.
TEST(RackPlacementArithmetic, AMovedWindowIsCorrectedByItsFrameOnTheScreenHoldingIt) {
    FakeScreens screens;
    screens.areas = {kPanel, {QRect(1600, 0, 1200, 700), QRect(1600, 30, 1200, 620)}};
    const struct {
        const char* name;
        QMargins frame;
        Placement moved;
        Placement expected;
    } rows[] = {
        {"maximised by openbox: the frame fills the available area", kOpenbox, At(0, 0, 1598, 1145),
         At(0, 0, 1598, 1145)},
        {"moved by the user", kOpenbox, At(200, 50, 1024, 900), At(200, 50, 1024, 900)},
        {"the title bar above the second's available area: back at once", kOpenbox, At(1700, 10, 1024, 500),
         At(1700, 30, 1024, 500)},
        {"the frame higher than the second's available area", kOpenbox, At(1700, 30, 1024, 600),
         At(1700, 30, 1024, 595)},
        {"the frame wider than the second's available area", kOpenbox, At(1650, 30, 1200, 500),
         At(1650, 30, 1198, 500)},
        {"no frame", kNone, At(1650, 30, 1200, 620), At(1650, 30, 1200, 620)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The height limit is again the available height less the frame: 620 - 25 = 595 on the
        // second screen, and the width limit 1200 - 2 = 1198.
        EXPECT_EQ(RackPlacement::Moved(screens, row.moved, row.frame), row.expected);
    }
}

// Differs from -1, which marks a size never stored, and can't be a real height. The loop replaces
// it with the height the open window reports.
constexpr int kMinimum = -2; // the window's minimum (width or height)

// One case of SetRackPosition: the screens the rack is given, the number passed in, the settings
// before the call and the window's place after it.
struct Row {
    const char* name;
    std::vector<Area> screens;
    int screen;
    QRect stored; // width and height -1: never stored
    QRect expected;
    // False stands for a platform on which the rack can size its window but not position it.
    bool canPlace = true;
};

// Opens the rack once for each test; the rows of a table then reuse that window, so what one row
// changes is still there for the next unless the loop sets it again.
class RackPlacementOnFakeScreens : public RackFixture {
public:
    // Must live as long as the rack uses it: the moved handler's test changes the areas after
    // SetScreens and expects the rack to see the new ones without a second call.
    FakeScreens screens;

    void SetUp() override {
        RackFixture::SetUp();
        Open();
    }

    int MenuBar() const { return rack->menuBar()->sizeHint().height(); }

    // Writes the settings without touching the window, as if an earlier run had left them. A
    // window move afterwards may overwrite them through the moved handler.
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

// The window of this folder's screens has no frame: its frame's corner is its client
// area's, and the arithmetic's frame rows above say the rest.
TEST_F(RackPlacementOnFakeScreens, TheStoredPlacementIsKeptOnItsScreen) {
    const int minWidth = rack->minimumWidth();
    // The rows below have 1024 written into them, so with another minimum their numbers would mean
    // nothing.
    ASSERT_EQ(minWidth, 1024);
    const QRect before(300, 200, 1100, 700);
    // A height of -1 alone makes a first start, and the stored corner and width are then ignored.
    // A width of 0 does not: it is raised to the minimum and the corner 100, 100 is kept.
    const std::vector<Row> rows = {
        {"first start", {kMain}, 0, QRect(0, 0, -1, -1), QRect(0, 22, 1024, 856)},
        {"first start, height only never stored", {kMain}, 0, QRect(5, 5, 1200, -1), QRect(0, 22, 1024, 856)},
        {"first start on the second screen",
         {kMain, kSecond},
         1,
         QRect(0, 0, -1, -1),
         QRect(1440, 0, 1024, 1200)},
        {"stored left 1500 on a 1440 screen",
         {kMain},
         0,
         QRect(1500, 100, 1024, 700),
         QRect(0, 100, 1024, 700)},
        {"a screen narrower than the minimum width",
         {kNarrow},
         0,
         QRect(0, 100, 1200, 400),
         QRect(0, 100, 1024, 400)},
        {"stored height 50", {kMain}, 0, QRect(100, 100, 1024, 50), QRect(100, 100, 1024, kMinimum)},
        {"stored width 0", {kMain}, 0, QRect(100, 100, 0, 700), QRect(100, 100, 1024, 700)},
        {"top under the menu bar", {kMain}, 0, QRect(100, 10, 1024, 700), QRect(100, 22, 1024, 700)},
        {"taller than the available area", {kMain}, 0, QRect(100, 44, 1024, 1000), QRect(100, 44, 1024, 856)},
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
         QRect(before.topLeft(), QSize(1024, 856)),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screens.areas = row.screens;
        screens.canPlace = row.canPlace;
        rack->SetScreens(screens);
        // Every row starts from the same known place, which is what the rows without a screen or
        // without placing expect to find again. The events are run before Store, so that the moved
        // handler can't replace the row's settings afterwards.
        rack->setGeometry(before);
        QApplication::processEvents();
        Store(row.stored);
        ModPrefs::PrefsDisplayFullScreen = false;
        // The number may have no screen behind it: 3 with a single screen falls back to the main
        // one.
        rack->SetRackPosition(row.screen);
        QApplication::processEvents();
        QRect expected = row.expected;
        // The minimum height is asked of the window, since the table can't know it in advance.
        if (expected.height() == kMinimum)
            expected.setHeight(rack->minimumHeight());
        // The frame's corner and the client area's size, the same pair a Placement holds.
        EXPECT_EQ(QRect(rack->pos(), rack->size()), expected);
        // What is stored is where the window stands; a platform that places windows itself
        // keeps the stored position.
        const QRect stored = Stored();
        // Without a screen nothing is written back, not even a corrected size. Without placing,
        // the size is stored as corrected but the position stays: -3000, 100 with 1024 x 856.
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
        // -1 marks a stack that can't fit, where the library is expected at its minimum of 120.
        int others; // the other shown devices' heights
    } rows[] = {
        {"defaults: pair 2 minimised", kMain, nullptr, 209 + 28 + 209 + 88},
        {"mixer hidden, crossfader minimised", kMain,
         [](RackFixture& f) {
             // Done before SetRackPosition, which shares out the height by what is shown at that
             // moment. Nothing restores these devices, so the short screen's row runs with them
             // too: 350 - 265 leaves 85 before the menu bar is taken off, still below 120.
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
        // Sizes of -1 make each row a first placement, though the row before has stored a real
        // one.
        Store(QRect(0, 0, -1, -1));
        rack->SetRackPosition(0);
        QApplication::processEvents();
        // The window has no frame here: it takes the available area's whole height.
        const int height = row.screen.available.height();
        EXPECT_EQ(rack->height(), height);
        // On the main screen the defaults leave 856 - 534 = 322, less the menu bar's height.
        const int library = row.others < 0 ? 120 : height - MenuBar() - row.others;
        // The height shown, the one kept for maximising and the stored setting must agree, or the
        // library would change size when it is maximised or the rack starts again.
        EXPECT_EQ(Device(2).height(), library);
        EXPECT_EQ(Device(2).MaximisedHeight, library);
        EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight, library);
        // The short screen is left out because its stack is higher than the window: 265 + 120 =
        // 385 against 350.
        if (row.others >= 0) {
            // The stack fills the content area exactly: nothing to scroll.
            EXPECT_EQ(Control(QStringLiteral("RackScrollCanvas")).height(), rack->Content().height());
            EXPECT_EQ(ScrollBar().maximum(), 0);
        }
    }
}

// The two searches answer differently on purpose: one looks at the window's corner alone, the
// other at the area shown on each screen. The window at 900, 0 has its corner on the main screen
// and 540 x 900 pixels there, but 484 x 1100 on the second. At left 928 both show 512 columns, and
// the lower number wins.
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
    // An empty list still gives 0, a number with no screen behind it, so a caller must check the
    // list before using it as an index.
    const FakeScreens none;
    EXPECT_EQ(RackPlacement::ScreenHolding(none, QPoint(0, 0)), 0);
    EXPECT_EQ(RackPlacement::Predominant(none, QRect(0, 0, 100, 100)), 0);
}

// Real moves of the window drive the handler here, not direct calls. It limits the size without
// pulling the window left or up: 1300 wide at 1450 becomes 1200 and still ends at 2650, past the
// screen's right edge at 2640.
TEST_F(RackPlacementOnFakeScreens, TheMovedHandlerKeepsTheWindowOnItsScreenAndStoresIt) {
    screens.areas = {kMain, {QRect(1440, 0, 1200, 700), QRect(1440, 30, 1200, 620)}};
    rack->SetScreens(screens);
    const struct {
        const char* name;
        QRect moved;
        QRect expected;
        int screen;
    } rows[] = {
        {"top above the available top: back at once", QRect(100, 5, 1024, 700), QRect(100, 22, 1024, 700), 0},
        {"on the second screen", QRect(1500, 100, 1024, 500), QRect(1500, 100, 1024, 500), 1},
        {"wider than the second's available area", QRect(1450, 100, 1300, 500), QRect(1450, 100, 1200, 500),
         1},
        {"taller than the second's available area", QRect(1450, 100, 1100, 700), QRect(1450, 100, 1100, 620),
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rack->setGeometry(row.moved);
        // Delivers the move and lets the handler's own correction settle before anything is
        // compared.
        QApplication::processEvents();
        EXPECT_EQ(rack->geometry(), row.expected);
        // Compared with the window itself, so the settings must hold the corrected rectangle and
        // not the one first asked for.
        EXPECT_EQ(Stored(), rack->geometry());
        EXPECT_EQ(ModPrefs::PrefsDisplayPreferredScreen, row.screen);
    }
    // An available area lower than the window's minimum: the window keeps its minimum and
    // stores the size it has.
    screens.areas = {{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 60)}};
    // Changing the areas moves nothing by itself; this move makes the handler look at them. It can
    // allow 60 pixels at most, which the window's minimum height overrides.
    rack->setGeometry(QRect(100, 22, 1024, 700));
    QApplication::processEvents();
    EXPECT_EQ(rack->height(), rack->minimumHeight());
    EXPECT_EQ(Stored(), rack->geometry());
}

} // namespace
