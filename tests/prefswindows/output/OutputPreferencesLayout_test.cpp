/*
 * Compares the built output preferences window with a hand-typed list of its controls: index,
 * page, rectangle and caption. ExpectedControls puts the list together from the controls common to
 * all pages, the headings and conditions, the boxes of the first three pages and finally one box
 * per deck. One test gives that list to the shared layout check after looking at the window's
 * size, title and flags; the other looks controls up directly to pin which indices exist. Both
 * need the fake devices in place before the window is built and press no button, so no settings
 * are applied.
 */
#include "app/AmbiroEnvironment.h"
#include "prefswindows/output/OutputDevicesFixture.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "support/qt/NoControlIndex.h"
#include "support/qt/NoRackFollowUps.h"
#include "support/qt/WindowLayoutCheck.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using WindowLayoutCheck::ExpectedControl;
using WindowLayoutCheck::kAllPages;
const QString kBullet = QStringLiteral("\u2022");

// Typed from the window's description, apart from the window's own layout table.
std::vector<ExpectedControl> ExpectedControls() {
    // Each entry starts with name, index, page, rectangle and caption. Pages count from 0, and
    // kAllPages marks controls that stay visible whichever page is in front. Popups have an empty
    // caption here, since their rows come from the device list.
    std::vector<ExpectedControl> expected{
        {"PrefsTabPanel", kNoIndex, kAllPages, {20, 14, 800, 420}, ""},
        // As built, then naming the mode of each page shown.
        {"CurrentlySelectedText",
         kNoIndex,
         kAllPages,
         {20, 450, 600, 20},
         "",
         12,
         false,
         Qt::AlignLeft | Qt::AlignTop,
         {"Currently selected output mode:", "Currently selected output mode: Mono Thru",
          "Currently selected output mode: Dual + Mixer", "Currently selected output mode: Multi Thru"}},
        {"CancelButton", kNoIndex, kAllPages, {628, 450, 90, 20}, "Cancel"},
        {"OKButton", kNoIndex, kAllPages, {730, 450, 90, 20}, "OK"},
    };
    // Indexed by page, like the conditions below, so the order must stay that of the modes: page 0
    // is mode 1.
    const char* headings[] = {"Mono + Mixer mode should be used if:", "Mono Thru mode should be used if:",
                              "Dual + Mixer mode should be used if:", "Multi Thru mode should be used if:"};
    const char* conditions[][2] = {
        {"You only have one output device (the computer's built-in sound device)",
         "You want to use Quendal's internal mixer"},
        {"You only have one output device (the computer's built-in sound device)",
         "You want to use an external mixer"},
        {"You have two output devices", "You want to use Quendal's internal mixer"},
        {"You have two or more output devices", "You want to use an external mixer"},
    };
    // Headings are indexed by the page itself, bullets and conditions by two per page: page 0 has
    // 0 and 1, page 3 has 6 and 7. The two lines stand 15 apart, at 85 and 100, and each text
    // begins 15 to the right of its bullet.
    for (int page = 0; page < 4; ++page) {
        expected.push_back({"ModeShouldBeUsedIfStaticText", page, page, {40, 60, 580, 20}, headings[page]});
        expected.push_back({"BulletText", 2 * page, page, {40, 85, 10, 20}, kBullet});
        expected.push_back(
            {"ShouldBeUsedIfStaticText", 2 * page, page, {55, 85, 745, 20}, conditions[page][0]});
        expected.push_back({"BulletText", 2 * page + 1, page, {40, 100, 10, 20}, kBullet});
        expected.push_back(
            {"ShouldBeUsedIfStaticText", 2 * page + 1, page, {55, 100, 745, 20}, conditions[page][1]});
    }
    // The indices of PrefsExplainText run across all pages and not in reading order: the first
    // page alone uses 12, 13, 5 and 11. They have to be copied as they are, because controls are
    // looked up by them. In mode 3 a device popup and its channel popup share one line: 60 + 240
    // plus a gap of 10 gives 310, and 310 + 80 ends at 390, just where the full-width popups of
    // the earlier pages end.
    const std::vector<ExpectedControl> boxes{
        // Page 1, Mono + Mixer.
        {"PrefGroupBox1", 0, 0, {40, 130, 370, 190}, "Output device"},
        {"PrefsExplainText",
         12,
         0,
         {60, 160, 330, 50},
         "The output device selected below will be used for both Master and Cue outputs."},
        {"Mode1StereoOutputDevicePopupMenu", kNoIndex, 0, {60, 220, 330, 20}, ""},
        {"PrefsExplainText",
         13,
         0,
         {60, 260, 330, 40},
         "Typically, this output will be your computer's built-in sound device."},
        {"PrefGroupBox1", 1, 0, {430, 130, 370, 130}, "Master channel"},
        {"PrefsExplainText",
         5,
         0,
         {450, 160, 330, 50},
         "The Master output of the internal mixer will be fed through the speaker channel selected below."},
        {"Mode1MasterOutputChannelPopupMenu", kNoIndex, 0, {450, 220, 330, 20}, ""},
        {"PrefGroupBox1", 2, 0, {430, 280, 370, 130}, "Cue channel"},
        {"PrefsExplainText",
         11,
         0,
         {450, 310, 330, 50},
         "The Cue output of the internal mixer will be fed through the speaker channel selected below."},
        {"Mode1CueOutputChannelPopupMenu", kNoIndex, 0, {450, 370, 330, 20}, ""},
        // Page 2, Mono Thru.
        {"PrefGroupBox2", 0, 1, {40, 130, 370, 190}, "Output device"},
        {"PrefsExplainText",
         2,
         1,
         {60, 160, 330, 50},
         "The output device selected below will be used for all four CD Players."},
        {"Mode2StereoOutputDevicePopupMenu", kNoIndex, 1, {60, 220, 330, 20}, ""},
        {"PrefsExplainText",
         14,
         1,
         {60, 260, 330, 40},
         "Typically, this output will be your computer's built-in sound device."},
        {"PrefGroupBox2", 1, 1, {430, 130, 370, 130}, "CD Players 1 and 3"},
        {"PrefsExplainText",
         15,
         1,
         {450, 160, 330, 50},
         "Tracks played in CD Players 1 and 3 will be passed directly to this speaker channel:"},
        {"Mode2CDPlayerChannelPopupMenu", 1, 1, {450, 220, 330, 20}, ""},
        {"PrefGroupBox2", 2, 1, {430, 280, 370, 130}, "CD Players 2 and 4"},
        {"PrefsExplainText",
         16,
         1,
         {450, 310, 330, 50},
         "Tracks played in CD Players 2 and 4 will be passed directly to this speaker channel:"},
        {"Mode2CDPlayerChannelPopupMenu", 2, 1, {450, 370, 330, 20}, ""},
        // Page 3, Dual + Mixer.
        {"PrefGroupBox3", 1, 2, {40, 130, 370, 190}, "Master output device"},
        {"PrefsExplainText",
         3,
         2,
         {60, 160, 330, 50},
         "The Master output of the internal mixer will be fed through the device selected below."},
        {"Mode3MasterOutputDevicePopupMenu", kNoIndex, 2, {60, 220, 240, 20}, ""},
        {"Mode3MasterOutputChannelPopupMenu", kNoIndex, 2, {310, 220, 80, 20}, ""},
        {"PrefsExplainText", 4, 2, {60, 260, 330, 40}, "Connect your amplifier to this device."},
        {"PrefGroupBox3", 2, 2, {430, 130, 370, 190}, "Cue output device"},
        {"PrefsExplainText",
         0,
         2,
         {450, 160, 330, 50},
         "The Cue output of the internal mixer will be fed through the device selected below."},
        {"Mode3CueOutputDevicePopupMenu", kNoIndex, 2, {450, 220, 240, 20}, ""},
        {"Mode3CueOutputChannelPopupMenu", kNoIndex, 2, {700, 220, 80, 20}, ""},
        {"PrefsExplainText", 6, 2, {450, 260, 330, 40}, "Connect your headphones to this device."},
    };
    expected.insert(expected.end(), boxes.begin(), boxes.end());
    // Page 4, Multi Thru: one box per deck, two by two.
    const QPoint deckBoxes[] = {{40, 130}, {430, 130}, {40, 280}, {430, 280}};
    // Decks count from 1 and the box positions from 0, so deck 4 takes the last position, (430,
    // 280). Everything inside a box is placed relative to its corner.
    for (int deck = 1; deck <= 4; ++deck) {
        const QPoint box = deckBoxes[deck - 1];
        // The group boxes are indexed by deck, so this set begins at 1, while the sets of the
        // first two pages begin at 0.
        expected.push_back({"PrefGroupBox4",
                            deck,
                            3,
                            {box.x(), box.y(), 370, 130},
                            QStringLiteral("CD Player %1 output device").arg(deck)});
        // Gives decks 1 to 4 the indices 7 to 10, which the other pages leave free.
        expected.push_back(
            {"PrefsExplainText",
             deck + 6,
             3,
             {box.x() + 20, box.y() + 30, 330, 50},
             QStringLiteral("Tracks played in CD Player %1 will be passed directly to this device:")
                 .arg(deck)});
        // For deck 4 this puts the device popup at (450, 370) and the channel popup 250 further
        // right, at (700, 370), with the same widths and gap as in mode 3.
        expected.push_back(
            {"Mode4CDPlayerOutputDevicePopupMenu", deck, 3, {box.x() + 20, box.y() + 90, 240, 20}, ""});
        expected.push_back(
            {"Mode4CDPlayerOutputChannelPopupMenu", deck, 3, {box.x() + 270, box.y() + 90, 80, 20}, ""});
    }
    return expected;
}

// Only the layout matters here, so the environment is never initialised and the follow-ups need no
// rack.
TEST(OutputPreferencesLayout, EveryControlStandsWhereTheWindowDescriptionPutsIt) {
    const OutputDevicesFixture devices({{"A", 2}, {"B", 4}});
    AmbiroEnvironment environment;
    NoRackFollowUps rack;
    OutputPreferencesWindow window(environment, rack);
    // Building the window must not show it; whoever opens it does that.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(840, 490));
    // Equal minimum and maximum sizes are what keep the user from resizing the window, whose
    // controls stand at fixed positions.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Output Preferences"));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));

    // The window's own properties are checked before it is shown, the controls after, when their
    // pages can be brought to the front.
    window.show();
    WindowLayoutCheck::Check(window, window.Controls(), &window.PrefsTabPanel(), ExpectedControls(),
                             QStringLiteral("OutputPreferencesWindow"));
}

TEST(OutputPreferencesLayout, ExplanationIndicesAreUsedOnceAcrossThePages) {
    const OutputDevicesFixture devices({{"A", 2}});
    AmbiroEnvironment environment;
    NoRackFollowUps rack;
    OutputPreferencesWindow window(environment, rack);
    // Goes one step past both ends of the range, so that an additional control at either end is
    // noticed as well as a missing one.
    for (int index = -1; index <= 17; ++index) {
        // Index 1 is a gap that must stay empty. That leaves 0 and 2 to 16, sixteen texts, four on
        // each page: for example 2, 14, 15 and 16 on the second and 7 to 10 on the last.
        const bool member = index == 0 || (index >= 2 && index <= 16);
        EXPECT_EQ(window.Controls().Find(QStringLiteral("PrefsExplainText"), index) != nullptr, member)
            << index;
    }
    // These two sets begin at 1, so a lookup with 0 must find nothing; starting them at 0 would
    // shift each box against its expected caption.
    EXPECT_EQ(window.Controls().Find(QStringLiteral("PrefGroupBox3"), 0), nullptr);
    EXPECT_EQ(window.Controls().Find(QStringLiteral("PrefGroupBox4"), 0), nullptr);
}

} // namespace
