// The rack laid out in a table of states: every device's place and the controls the
// devices place, with the values worked out by hand from the rack's description, a picture
// of each state beside the test output, and pixel probes of the frames where no control
// lies.
#include "RackFixture.h"

#include "support/qt/MouseEvents.h"

#include <functional>

namespace {

struct Rect {
    const char* name;
    int index;
    QRect expected;
};

struct State {
    const char* name;
    int width;  // content area
    int height; // content area
    std::function<void(RackFixture&)> setUp;
    std::array<int, 6> tops;                                 // device 1-5; -1: hidden
    std::array<int, 6> heights;                              // device 1-5
    int stack;                                               // RackScrollCanvas height
    std::vector<Rect> rects;                                 // controls that the state places
    std::vector<std::pair<const char*, int>> hiddenControls; // not shown in this state
};

constexpr int kNo = ControlRegistry::kNoIndex;

// The deck controls of both decks of a maximised pair at its top, deck lefts k1 and k2.
std::vector<Rect> DeckPair(int first, int top, int k1, int k2) {
    std::vector<Rect> rects;
    const int lefts[] = {k1, k2};
    for (int i = 0; i < 2; ++i) {
        const int d = first + i;
        const int k = lefts[i];
        rects.push_back({"CDPlayer", d, QRect(k, top + 7, 446, 174)});
        rects.push_back({"CDCurrentTrackText", d, QRect(k + 23, top + 183, 412, 20)});
        rects.push_back({"CDCurrentTrackBox", d, QRect(k + 16, top + 184, 426, 18)});
        rects.push_back({"CDTempoSlider", d, QRect(k + 395, top + 13, 45, 162)});
        rects.push_back({"CDJogWheel", d, QRect(k + 6, top + 75, 101, 101)});
        rects.push_back({"CDTrackPositionSlider", d, QRect(k + 129, top + 86, 144, 16)});
        rects.push_back({"PlayerNumberCanvas", d, QRect(k + 46, top + 29, 13, 19)});
    }
    return rects;
}

// The mixer's controls at its top for the strips' content x (cue level, channels, master).
std::vector<Rect> Mixer(int top, std::array<int, 6> x) {
    std::vector<Rect> rects = {{"CueLevelTwister", kNo, QRect(x[0], top + 107, 54, 46)}};
    for (int k = 1; k <= 4; ++k) {
        const int s = x[size_t(k)];
        rects.push_back({"ChannelGain", k, QRect(s, top + 9, 54, 46)});
        rects.push_back({"ChannelCueSwitch", k, QRect(s + 64, top + 8, 39, 31)});
        rects.push_back({"ChannelVU", k, QRect(s + 131, top + 86, 10, 100)});
        rects.push_back({"ChannelVolSlider", k, QRect(s + 67, top + 76, 51, 119)});
        rects.push_back({"ChannelHi", k, QRect(s, top + 58, 54, 46)});
        rects.push_back({"ChannelMid", k, QRect(s, top + 107, 54, 46)});
        rects.push_back({"ChannelLow", k, QRect(s, top + 156, 54, 46)});
    }
    rects.push_back({"ChannelVolSlider", 0, QRect(x[5], top + 76, 51, 119)});
    rects.push_back({"MasterVULeft", kNo, QRect(x[5] + 76, top + 86, 10, 100)});
    rects.push_back({"MasterVURight", kNo, QRect(x[5] + 88, top + 86, 10, 100)});
    return rects;
}

std::vector<Rect> Crossfader(int top, int v) {
    const int lefts[] = {0, 43, 0, 43, 360, 403, 360, 403};
    const int tops[] = {7, 7, 40, 40, 7, 7, 40, 40};
    std::vector<Rect> rects;
    for (int n = 1; n <= 8; ++n)
        rects.push_back({"CrossfaderSelecter", n, QRect(v + lefts[n - 1], top + tops[n - 1], 42, 32)});
    rects.push_back({"CrossFader", kNo, QRect(v + 163, top + 16, 119, 55)});
    return rects;
}

std::vector<Rect> Join(std::initializer_list<std::vector<Rect>> parts) {
    std::vector<Rect> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void MaximiseAll(RackFixture& f) {
    f.rack->RackDevices(3)->Maximise();
}

// Mixer content x at a device width of 1008: every strip 155 wide from 39.
constexpr std::array<int, 6> kMixer1008 = {39 + 51, 194 + 1, 349 + 1, 504 + 1, 659 + 1, 814 + 29};
// At 1038: strips 160 wide (the worked example).
constexpr std::array<int, 6> kMixer1038 = {92, 202, 362, 522, 682, 870};
// At 1130: strips 175, 176, 175, 175, 176, 175 wide from 39, 214, 390, 565, 740, 916.
constexpr std::array<int, 6> kMixer1130 = {39 + 61, 214 + 11, 390 + 11, 565 + 11, 740 + 11, 916 + 39};

std::vector<State> States() {
    return {
        {"defaults",
         1024,
         1125,
         nullptr,
         {0, 0, 209, 418, 446, 655},
         {0, 209, 209, 28, 209, 88},
         743,
         Join({DeckPair(1, 0, 42, 520),
               Mixer(446, kMixer1008),
               Crossfader(655, 282),
               {{"CDPlayer", 3, QRect(42, 419, 446, 26)},
                {"CDCurrentTrackText", 3, QRect(72, 422, 234, 20)},
                {"PlayerNumberCanvas", 3, QRect(49, 424, 12, 16)},
                {"CDPlayer", 4, QRect(520, 419, 446, 26)},
                {"CDCurrentTrackText", 4, QRect(550, 422, 234, 20)},
                {"PlayerNumberCanvas", 4, QRect(527, 424, 12, 16)},
                {"RackMinimiser", 3, QRect(7, 424, 24, 16)},
                {"RackHider", 3, QRect(976, 424, 24, 16)},
                {"RackScrollBar", kNo, QRect(1009, 0, 16, 1110)}}}),
         {{"CDTempoSlider", 3}, {"CDJogWheel", 4}, {"CDCurrentTrackBox", 3}, {"CDTrackPositionSlider", 4}}},
        // The stored layout, except what the devices move: the title boxes and lines of
        // decks 2 and 4, the jog wheels and tempo faders of decks 3 and 4, the mixer.
        {"all-maximised",
         1024,
         1125,
         MaximiseAll,
         {0, 0, 209, 418, 627, 836},
         {0, 209, 209, 209, 209, 88},
         924,
         Join({DeckPair(1, 0, 42, 520),
               DeckPair(3, 418, 42, 520),
               Mixer(627, kMixer1008),
               Crossfader(836, 282),
               {{"LibrarySearchField", kNo, QRect(744, 219, 220, 27)},
                // The search box lays its field out inside itself when it opens.
                {"LibrarySearchNotifyingEditField", kNo, QRect(766, 225, 176, 16)},
                {"RackLibraryDataGrid", kNo, QRect(228, 250, 737, 156)},
                {"RackSourcesTreeView", kNo, QRect(42, 250, 186, 156)},
                {"RackSourcesTreeViewHeader", kNo, QRect(42, 250, 170, 16)},
                {"RackLibrarySplitter", kNo, QRect(210, 250, 16, 16)},
                {"RackMinimiser", 4, QRect(7, 633, 24, 16)},
                {"RackHider", 5, QRect(976, 842, 24, 16)},
                {"RackScrollCanvas", kNo, QRect(0, 0, 1008, 924)}}}),
         {}},
        {"pair1-hidden",
         1024,
         1125,
         [](RackFixture& f) { f.rack->RackDevices(1)->Hide(); },
         {0, -1, 0, 209, 237, 446},
         {0, 209, 209, 28, 209, 88},
         534,
         Join({Mixer(237, kMixer1008), Crossfader(446, 282)}),
         {{"CDPlayer", 1}, {"CDJogWheel", 2}}},
        {"output-mode-2",
         1024,
         1125,
         nullptr,
         {0, 0, 209, 418, -1, -1},
         {0, 209, 209, 28, 209, 88},
         446,
         {},
         {{"ChannelGain", 1}, {"CrossFader", kNo}}},
        {"library-dragged-to-300",
         1024,
         1125,
         [](RackFixture& f) {
             QWidget& library = *f.rack->RackDevices(2);
             // The grip of a 1008 x 209 library: 977 < x < 1000, 187 < y < 203.
             SendDrag(library, QPoint(990, 195), {QPoint(990, 286)});
         },
         {0, 0, 209, 509, 537, 746},
         {0, 209, 300, 28, 209, 88},
         834,
         {{"RackLibraryDataGrid", kNo, QRect(228, 250, 737, 247)},
          {"RackSourcesTreeView", kNo, QRect(42, 250, 186, 247)},
          {"LibrarySearchField", kNo, QRect(744, 219, 220, 27)}},
         {}},
        {"width-1054",
         1054,
         1125,
         MaximiseAll,
         {0, 0, 209, 418, 627, 836},
         {0, 209, 209, 209, 209, 88},
         924,
         // half = 461: the left decks at 49, the right ones at 1038 - 49 - 446 = 543;
         // the crossfader group at (1038 - 445) / 2 = 296.5, rounded up to 297.
         Join({DeckPair(1, 0, 49, 543),
               DeckPair(3, 418, 49, 543),
               Mixer(627, kMixer1038),
               Crossfader(836, 297),
               {{"RackLibraryDataGrid", kNo, QRect(228, 250, 767, 156)},
                {"LibrarySearchField", kNo, QRect(774, 219, 220, 27)},
                {"RackHider", 1, QRect(1006, 6, 24, 16)},
                {"RackScrollBar", kNo, QRect(1039, 0, 16, 1110)}}}),
         {}},
        {"width-1146",
         1146,
         1125,
         MaximiseAll,
         {0, 0, 209, 418, 627, 836},
         {0, 209, 209, 209, 209, 88},
         924,
         // half = 507: the left decks at 72, the right ones at 1130 - 72 - 446 = 612;
         // the crossfader group at (1130 - 445) / 2 = 342.5, rounded up to 343.
         Join({DeckPair(1, 0, 72, 612), DeckPair(3, 418, 72, 612), Mixer(627, kMixer1130),
               Crossfader(836, 343)}),
         {}},
        {"600-high-scrolled-then-minimised",
         1024,
         600,
         [](RackFixture& f) {
             ASSERT_EQ(f.ScrollBar().maximum(), 143);
             EXPECT_EQ(f.ScrollBar().pageStep(), 600);
             f.ScrollBar().setValue(100);
             EXPECT_EQ(f.rack->LastScrollPosition, 100);
             EXPECT_EQ(f.WindowRect(QStringLiteral("RackDeviceCDPlayerPairs"), 1).top(), -100);
             EXPECT_EQ(f.WindowRect(QStringLiteral("CDPlayer"), 1).top(), -93);
             f.rack->RackDevices(4)->Minimise();
         },
         {0, 0, 209, 418, 446, 474},
         {0, 209, 209, 28, 28, 88},
         562,
         {{"CDPlayer", 1, QRect(42, 7, 446, 174)}, {"CrossFader", kNo, QRect(445, 490, 119, 55)}},
         {{"ChannelGain", 2}}},
    };
}

} // namespace

TEST_F(RackFixture, LaysOutEveryStateAsDescribed) {
    for (const State& state : States()) {
        SCOPED_TRACE(state.name);
        SetUp();
        environment->usesInternalMixer = QLatin1String(state.name) != QLatin1String("output-mode-2");
        Open();
        ASSERT_NO_FATAL_FAILURE(SetContentSize(state.width, state.height));
        if (state.setUp)
            state.setUp(*this);
        QApplication::processEvents();
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(testing::Message() << "device " << i);
            EXPECT_EQ(Device(i).Hidden(), state.tops[size_t(i)] < 0);
            if (state.tops[size_t(i)] >= 0) {
                EXPECT_EQ(RackGeometry::Top(Device(i)), state.tops[size_t(i)]);
                EXPECT_EQ(Device(i).height(), state.heights[size_t(i)]);
                EXPECT_EQ(Device(i).width(), state.width - 16);
            }
        }
        EXPECT_EQ(Control(QStringLiteral("RackScrollCanvas")).height(), state.stack);
        // The filler starts below the stack and reaches at least the window's bottom (a
        // resize makes it as tall as the window).
        const QRect filler = WindowRect(QStringLiteral("RackBackgroundCanvas"));
        EXPECT_EQ(filler.topLeft(), QPoint(0, state.stack));
        EXPECT_EQ(filler.width(), state.width - 16);
        EXPECT_GE(filler.bottom() + 1, state.height);
        EXPECT_EQ(ScrollBar().value(), 0);
        EXPECT_EQ(rack->LastScrollPosition, 0);
        EXPECT_EQ(ScrollBar().maximum(), std::max(0, state.stack - state.height));
        for (const Rect& r : state.rects) {
            EXPECT_EQ(WindowRect(QString::fromLatin1(r.name), r.index), r.expected)
                << r.name << " " << r.index;
            EXPECT_TRUE(Shows(QString::fromLatin1(r.name), r.index)) << r.name << " " << r.index;
        }
        for (const auto& [name, index] : state.hiddenControls)
            EXPECT_FALSE(Shows(QString::fromLatin1(name), index)) << name << " " << index;
        Grab(QString::fromLatin1(state.name));
        TearDown();
    }
}

TEST_F(RackFixture, TheStackOfTheWorkedExampleSetsTheWindowsMinimumAndTheScrollBar) {
    Open();
    EXPECT_EQ(rack->minimumHeight() - (rack->height() - rack->Content().height()), 140);
    EXPECT_EQ(ScrollBar().height(), 1110);
    EXPECT_EQ(ScrollBar().singleStep(), 5);
    EXPECT_EQ(ScrollBar().pageStep(), 1125);
    // Only the height changes: no device lays itself out again.
    Control(QStringLiteral("CDPlayer"), 1).move(0, 0);
    ASSERT_NO_FATAL_FAILURE(SetContentSize(1024, 900));
    EXPECT_EQ(Control(QStringLiteral("CDPlayer"), 1).pos(), QPoint(0, 0));
    EXPECT_EQ(ScrollBar().height(), 885);
    EXPECT_EQ(ModPrefs::PrefsDisplayPreviousRackWidth, 1024);
}

TEST_F(RackFixture, FramesDividersAndSeparatorsArePaintedWhereNoControlLies) {
    Open();
    MaximiseAll(*this);
    const QImage grab = Grab(QStringLiteral("probes"));
    const auto grey = [&](int x, int y) { return grab.pixelColor(x, y); };
    const QColor g82(82, 82, 82), g49(49, 49, 49), g102(102, 102, 102);
    // Each device's top rows in grey 82 and its bottom rows in grey 49, between the decks.
    const std::pair<int, int> devices[] = {{0, 209}, {209, 209}, {418, 209}, {627, 209}, {836, 88}};
    for (const auto& [top, height] : devices) {
        SCOPED_TRACE(top);
        EXPECT_EQ(grey(500, top), g82);
        EXPECT_EQ(grey(500, top + 1), g82);
        EXPECT_EQ(grey(500, top + height - 2), g49);
        EXPECT_EQ(grey(500, top + height - 1), g49);
    }
    // The pairs' dividers at W / 2 = 504 and 505, from 30 to H - 30.
    for (const int top : {0, 418}) {
        EXPECT_EQ(grey(504, top + 30), g102);
        EXPECT_EQ(grey(505, top + 179), g102);
        EXPECT_NE(grey(504, top + 29), g102);
    }
    // The mixer's separators before strips 2-6, from 50 to H - 14.
    for (const int left : {194, 349, 504, 659, 814}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(grey(left - 1, 627 + 50), g102);
        EXPECT_EQ(grey(left, 627 + 195), g102);
        EXPECT_NE(grey(left, 627 + 196), g102);
    }
}
