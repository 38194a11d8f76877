// The rack window as created: its 108 controls in order, the lookups that find none, the
// state before initialisation, and its close.
#include "RackFixture.h"

#include "controls/CurrentTrackText.h"
#include "controls/StartStopTimer.h"
#include "core/MenuItem.h"
#include "library/CDPlayerPlaylist.h"
#include "rack/RackLayout.h"

namespace {

using Step = std::pair<const char*, int>;
// Stands for a control that is created without an index, such as RackScrollBar. It differs from
// index 0, which the table really uses: ChannelVolSlider 0 is the master fader.
constexpr int kNo = ControlRegistry::kNoIndex;

// The creation order, step by step, as the rack's description lists it.
std::vector<Step> CreationOrder() {
    // Position matters here: the first test compares entry n of this list with entry n of
    // RackLayout::Entries(), so a control added or moved in one must be added or moved in the
    // other. The blocks hold 7, 10, 17, 10, 5, 24, 18, 4, 5, 4 and 4 steps, which add up to the
    // 108 the test asserts.
    std::vector<Step> steps = {
        {"RackBackgroundCanvas", kNo}, {"RackScrollCanvas", kNo}, {"RackDeviceCDPlayerPairs", 1},
        {"RackMinimiser", 1},          {"RackHider", 1},          {"CDCurrentTrackBox", 1},
        {"CDCurrentTrackBox", 2}};
    const char* const deck[] = {"CDPlayer", "PlayerNumberCanvas", "CDJogWheel", "CDTempoSlider",
                                "CDTrackPositionSlider"};
    // The deck number is the outer loop, so all five controls of deck 1 come before the first of
    // deck 2. These are steps 8 to 17.
    for (int d = 1; d <= 2; ++d)
        for (const char* name : deck)
            steps.push_back({name, d});
    // Steps 18 to 34 do not go device by device: LibraryStaticText stands between the title texts
    // of decks 1 and 2, ahead of the library device itself. Grouping them tidily would break the
    // comparison.
    steps.insert(steps.end(), {{"CDCurrentTrackText", 1},
                               {"LibraryStaticText", kNo},
                               {"CDCurrentTrackText", 2},
                               {"RackDeviceLibraries", 1},
                               {"RackMinimiser", 2},
                               {"RackHider", 2},
                               {"LibrarySearchField", kNo},
                               {"LibrarySearchNotifyingEditField", kNo},
                               {"RackLibraryDataGrid", kNo},
                               {"RackSourcesTreeView", kNo},
                               {"RackSourcesTreeViewHeader", kNo},
                               {"RackLibrarySplitter", kNo},
                               {"RackDeviceCDPlayerPairs", 2},
                               {"CDCurrentTrackBox", 3},
                               {"CDCurrentTrackBox", 4},
                               {"RackMinimiser", 3},
                               {"RackHider", 3}});
    // Decks 3 and 4 follow their own pair device, as steps 35 to 44. Unlike decks 1 and 2, their
    // title texts then come one after the other.
    for (int d = 3; d <= 4; ++d)
        for (const char* name : deck)
            steps.push_back({name, d});
    steps.insert(steps.end(), {{"CDCurrentTrackText", 3},
                               {"CDCurrentTrackText", 4},
                               {"RackDeviceInternalMixers", 1},
                               {"RackMinimiser", 4},
                               {"RackHider", 4}});
    // Six controls for each channel, steps 50 to 73. ChannelMid is left out on purpose, because
    // its four entries close the whole list.
    for (int k = 1; k <= 4; ++k)
        for (const char* name :
             {"ChannelCueSwitch", "ChannelGain", "ChannelHi", "ChannelLow", "ChannelVolSlider", "ChannelVU"})
            steps.push_back({name, k});
    // The master fader shares the name ChannelVolSlider with the channel faders and takes index 0,
    // so the loop above has to start at 1. CrossFader splits the selectors into 1 to 4 and 5 to 8.
    steps.insert(steps.end(), {{"CueLevelTwister", kNo},
                               {"ChannelVolSlider", 0},
                               {"MasterVULeft", kNo},
                               {"MasterVURight", kNo},
                               {"RackDeviceCrossfaders", 1},
                               {"RackMinimiser", 5},
                               {"RackHider", 5},
                               {"CrossfaderSelecter", 1},
                               {"CrossfaderSelecter", 2},
                               {"CrossfaderSelecter", 3},
                               {"CrossfaderSelecter", 4},
                               {"CrossFader", kNo},
                               {"CrossfaderSelecter", 5},
                               {"CrossfaderSelecter", 6},
                               {"CrossfaderSelecter", 7},
                               {"CrossfaderSelecter", 8},
                               {"CDSoundTimer", kNo},
                               {"MultiVUTimer", kNo}});
    for (int d = 1; d <= 4; ++d)
        steps.push_back({"MasterCDSoundPlayer", d});
    // The scroll bar falls between the first and second slave player, which is why these four
    // players are written out while the master and stutter players use a loop.
    steps.insert(steps.end(), {{"SlaveCDSoundPlayer", 1},
                               {"RackScrollBar", kNo},
                               {"SlaveCDSoundPlayer", 2},
                               {"SlaveCDSoundPlayer", 3},
                               {"SlaveCDSoundPlayer", 4}});
    for (int d = 1; d <= 4; ++d)
        steps.push_back({"StutterCDSoundPlayer", d});
    // The last four steps, 105 to 108.
    for (int k = 1; k <= 4; ++k)
        steps.push_back({"ChannelMid", k});
    return steps;
}

} // namespace

TEST_F(RackFixture, CreatesItsControlsInTheirOrderAndEachIsFoundByNameAndIndex) {
    // The window is only constructed here, without Open(), so what is checked is the work of the
    // constructor alone.
    rack = std::make_unique<RackMainWindow>();
    const std::vector<Step> order = CreationOrder();
    // Both sizes are asserted, not just expected, because the loop below indexes the two lists
    // with the same counter and a shorter table would be read past its end.
    ASSERT_EQ(order.size(), 108u);
    const auto table = RackLayout::Entries();
    ASSERT_EQ(table.size(), 108u);
    for (size_t step = 0; step < order.size(); ++step) {
        // Failures are reported with a step number that counts from 1, so the first entry is step
        // 1.
        SCOPED_TRACE(step + 1);
        EXPECT_STREQ(table[step].name, order[step].first);
        EXPECT_EQ(table[step].index, order[step].second);
        const QString name = QString::fromLatin1(order[step].first);
        // One hit is enough, by either lookup: Lookup takes the name as a QString and a type,
        // Control takes the plain name. The test for missing names demands the opposite, that both
        // find nothing.
        const bool found = rack->Lookup<QObject>(name, order[step].second) != nullptr ||
                           rack->Control(order[step].first, order[step].second) != nullptr;
        EXPECT_TRUE(found) << order[step].first << " " << order[step].second;
    }
    // Qt stacks the device's controls in creation order: the title box under the deck.
    QWidget& pair = Control(QStringLiteral("RackDeviceCDPlayerPairs"), 1);
    EXPECT_LT(pair.children().indexOf(&Control(QStringLiteral("CDCurrentTrackBox"), 1)),
              pair.children().indexOf(&Control(QStringLiteral("CDCurrentTrackText"), 1)));
}

TEST_F(RackFixture, NamesAndIndexesOutsideTheLayoutFindNothing) {
    rack = std::make_unique<RackMainWindow>();
    // Most of these lie just outside a range the layout uses: decks run from 1 to 4, so 0 and 5
    // miss; minimisers end at 5, selectors at 8, channel faders at 4, and there is one library.
    // NoSuchControl covers an unknown name.
    const Step none[] = {{"CDPlayer", 0},           {"CDPlayer", 5},           {"RackMinimiser", 6},
                         {"CrossfaderSelecter", 9}, {"RackHider", 0},          {"NoSuchControl", kNo},
                         {"ChannelVolSlider", 5},   {"RackDeviceLibraries", 2}};
    for (const auto& [name, index] : none) {
        EXPECT_EQ(rack->Control(name, index), nullptr) << name << " " << index;
        EXPECT_EQ(rack->Lookup<QObject>(QString::fromLatin1(name), index), nullptr) << name << " " << index;
    }
    // The master fader is a fader like the channels'; the single devices answer index 1.
    EXPECT_NE(rack->Find<RackFader>(RackControls::ChannelVolSlider, 0), nullptr);
    // The rectangle is left, top, width and height in window coordinates, so a change to the
    // layout above or beside the fader shows up here as well.
    EXPECT_EQ(WindowRect(QStringLiteral("ChannelVolSlider"), 0), QRect(841, 703, 51, 119));
    EXPECT_NE(rack->Find<RackDevice>(RackControls::RackDeviceCrossfaders, 1), nullptr);
}

TEST_F(RackFixture, RightAfterCreationTimersAreOffDecksEmptyAndTitlesSayNoTrackLoaded) {
    rack = std::make_unique<RackMainWindow>();
    // The constructor already registers the window as the current rack; this does not wait for
    // Initialise.
    EXPECT_EQ(ModPrefs::myRack(), rack.get());
    EXPECT_EQ(rack->CurrentCDPlayer(), 1);
    auto& sound = rack->Get<StartStopTimer>(QStringLiteral("CDSoundTimer"));
    auto& meters = rack->Get<StartStopTimer>(QStringLiteral("MultiVUTimer"));
    EXPECT_EQ(sound.Mode(), Timer::ModeOff);
    EXPECT_EQ(sound.Period(), 30);
    EXPECT_EQ(meters.Mode(), Timer::ModeOff);
    EXPECT_EQ(meters.Period(), 100);
    EXPECT_EQ(ScrollBar().minimum(), 0);
    // Minimum and maximum are both 0, so there is nothing to scroll until the devices have been
    // laid out.
    EXPECT_EQ(ScrollBar().maximum(), 0);
    EXPECT_EQ(rack->RackDevices(1), nullptr); // filled by Initialise
    for (int deck = 1; deck <= 4; ++deck) {
        EXPECT_EQ(rack->Get<CurrentTrackText>(QStringLiteral("CDCurrentTrackText"), deck).Text(),
                  QStringLiteral("No track loaded"));
        EXPECT_EQ(rack->Deck(deck).props.myPlaylist, nullptr);
        // The three sound players of each deck are looked up with Control, by plain name and deck
        // number.
        for (const char* player : {"MasterCDSoundPlayer", "SlaveCDSoundPlayer", "StutterCDSoundPlayer"})
            EXPECT_NE(rack->Control(player, deck), nullptr);
    }
}

TEST_F(RackFixture, InitialiseTellsTheControllersOnceAndMakesDeckOneCurrent) {
    // The controllers must be registered before Open(), or they would miss the call. A is given
    // the name RackHasBeenInitialised and B an empty list, and both write into the same
    // controllerCalls.
    controllers->owned.push_back(std::make_unique<RecordingController>(
        QStringList{QStringLiteral("RackHasBeenInitialised")}, controllerCalls, QStringLiteral("A")));
    controllers->owned.push_back(
        std::make_unique<RecordingController>(QStringList{}, controllerCalls, QStringLiteral("B")));
    Open();
    // The filter keeps entries that contain the name, whoever wrote them. Equality with a
    // one-entry list therefore proves two things: A was told exactly once, and B was not told at
    // all.
    EXPECT_EQ(controllerCalls.filter(QStringLiteral("RackHasBeenInitialised")),
              QStringList{QStringLiteral("A:RackHasBeenInitialised()")});
    EXPECT_EQ(rack->CurrentCDPlayer(), 1);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Device(i).RackDeviceIndex, i);
        EXPECT_EQ(Device(i).myViewDeviceMenuItem->Checked(), true);
    }
    // With the fixture's preferences the second deck pair opens minimised but shown, so both of
    // its menu ticks are set.
    EXPECT_TRUE(Device(3).myViewDeviceMenuItemMinimised->Checked());
    EXPECT_EQ(rack->LastWidth, 1024);
}

TEST_F(RackFixture, StoredStatesAreAppliedAndAPairStaysShown) {
    // Hidden and minimised: hidden only. Both pairs hidden: the second is refused.
    ModPrefs::PrefsDisplayRackDeviceHidden[1] = true;
    // Preferences are written before Open(), since opening is what applies them to the devices.
    ModPrefs::PrefsDisplayRackDeviceHidden[3] = true;
    ModPrefs::PrefsDisplayRackDeviceHidden[5] = true;
    ModPrefs::PrefsDisplayRackDeviceMinimised[5] = true;
    Open();
    EXPECT_TRUE(Device(1).Hidden());
    // Pair 1 is hidden first, so hiding pair 2 as well would leave no deck on screen and is
    // refused.
    EXPECT_FALSE(Device(3).Hidden());
    EXPECT_TRUE(Device(5).Hidden());
    EXPECT_FALSE(Device(5).Minimised());
    EXPECT_TRUE(ModPrefs::PrefsDisplayRackDeviceHidden[3]); // a refused Hide stores nothing
    // Decks 1 and 2 went away with pair 1, so the current deck moved to 3, the first deck of the
    // pair that stayed.
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
}

TEST_F(RackFixture, CloseEmptiesEveryDeckAndLeavesNoRack) {
    Open();
    // Deck 2 gets a playlist and the playing flag so that the loop below has something to see
    // cleared; the other decks are empty anyway.
    rack->Deck(2).props.myPlaylist = std::make_shared<CDPlayerPlaylist>();
    rack->Deck(2).props.IsPlaying = true;
    // False means the close is not held back, whichever value the argument has.
    EXPECT_FALSE(rack->Event_CancelClose(true));
    EXPECT_FALSE(rack->Event_CancelClose(false));
    rack->Event_Close();
    // Both global pointers are cleared, yet the fixture's rack still owns the window, so its decks
    // can be read afterwards.
    EXPECT_EQ(ModPrefs::myRack(), nullptr);
    EXPECT_EQ(ControlRegistry::Rack(), nullptr);
    for (int deck = 1; deck <= 4; ++deck) {
        EXPECT_EQ(rack->Deck(deck).props.myPlaylist, nullptr);
        EXPECT_FALSE(rack->Deck(deck).props.IsPlaying);
    }
    // Without a rack the devices and buttons do nothing.
    Device(1).Minimise();
    EXPECT_FALSE(Device(1).Minimised());
}
