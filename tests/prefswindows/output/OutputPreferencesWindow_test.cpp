/*
 * Checks how the controls of the output preferences window depend on each other: the page shown
 * drives the mode text and the bullets, and a device popup drives its channel popups. The fixture
 * builds a window on four fake devices and then writes known channel numbers into the shared
 * ModOutputs settings. That first window is older than the numbers, so tests using it rely on
 * their being read when a device is chosen. Some tests replace the window in a loop, after which
 * controls must be fetched again, because references into the old one are dead.
 */
#include "app/AmbiroEnvironment.h"
#include "controls/StaticText.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesFixture.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "support/qt/NoControlIndex.h"
#include "support/qt/NoRackFollowUps.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Empties one text of the program, as a translation may; a .qm file cannot hold an
// empty text.
class EmptyTextTranslator : public QTranslator {
public:
    // Installs itself here and removes itself in the destructor, so the text is empty for exactly
    // the scope of the object. A window must be built within that scope to be sure of meeting it.
    explicit EmptyTextTranslator(const char* key) : key_(key) { QCoreApplication::installTranslator(this); }
    ~EmptyTextTranslator() override { QCoreApplication::removeTranslator(this); }
    // A QTranslator with no file loaded reports itself empty. This one does translate, so it must
    // say otherwise to be taken into account.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        // The two results differ for Qt: an empty but non-null string counts as a translation,
        // while a null string means that this translator has none and the search goes on. All
        // other texts therefore stay as they were.
        return qstrcmp(sourceText, key_) == 0 ? QStringLiteral("") : QString();
    }

private:
    // The pointer is borrowed, so the text must outlive the translator. The tests pass string
    // literals.
    const char* key_;
};

// The order of the members matters. savedBefore_ reads the settings before SetUp overwrites them,
// and the window comes last, so that it is destroyed before the environment and the rack it was
// built with.
class OutputPreferencesWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SaveChannels(); }
    // Runs while savedBefore_ still exists. The settings are global, so values left behind would
    // reach later tests in the same process.
    void TearDown() override {
        ModOutputs::Mode1MasterOutputChannel = savedBefore_.mode1Master;
        ModOutputs::Mode1CueOutputChannel = savedBefore_.mode1Cue;
        ModOutputs::Mode2CDPlayerChannel = savedBefore_.mode2;
        ModOutputs::Mode3MasterOutputChannel = savedBefore_.mode3Master;
        ModOutputs::Mode3CueOutputChannel = savedBefore_.mode3Cue;
        ModOutputs::Mode4CDPlayerOutputChannel = savedBefore_.mode4;
    }

    // Saved channels that differ from each popup's first row, so a refill that selected
    // row 0 or kept the earlier row shows.
    static void SaveChannels() {
        // A mono popup has one row per channel, so channel 1 is row 1. A stereo pair popup tags
        // its rows with the first channel of the pair, so 2 is row 1 and 4 is row 2.
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        // Decks are numbered from 1, so element 0 belongs to no deck. Deck 1 has channel 1 here
        // and deck 2 has channel 0.
        ModOutputs::Mode2CDPlayerChannel = {0, 1, 0, 1, 0};
        ModOutputs::Mode3MasterOutputChannel = 2;
        ModOutputs::Mode3CueOutputChannel = 2;
        ModOutputs::Mode4CDPlayerOutputChannel = {0, 2, 0, 4, 2};
    }

    // A control that exists once is fetched with kNoIndex, one of a group with its number, such as
    // the deck. The reference belongs to the current window and must not be used after the window
    // is replaced.
    OutputDevicesPopupMenu& Device(const char* name, int index = kNoIndex) {
        return window->Controls().Get<OutputDevicesPopupMenu>(QString::fromLatin1(name), index);
    }
    OutputChannelsPopupMenu& Channels(const char* name, int index = kNoIndex) {
        return window->Controls().Get<OutputChannelsPopupMenu>(QString::fromLatin1(name), index);
    }
    QString Text(const char* name, int index = kNoIndex) {
        return window->Controls().Get<StaticText>(QString::fromLatin1(name), index).Text();
    }
    QStringList Bullets() {
        QStringList bullets;
        // The bullets of all pages form one group numbered 0 to 7. Bullet 5 belongs to page 2 and
        // bullet 7 to page 3.
        for (int index = 0; index < 8; ++index)
            bullets.append(Text("BulletText", index));
        return bullets;
    }
    // Setting the page that is already current changes nothing in a QTabWidget. Starting with 1
    // and ending with 0 makes each step a real change when page 0 is showing, and leaves page 0
    // showing for another call.
    void ShowEveryPage() {
        for (int page : {1, 2, 3, 0})
            window->PrefsTabPanel().setCurrentIndex(page);
    }

    // The default initialisers do the saving: building the struct copies the channel numbers in
    // force at that moment.
    struct SavedChannels {
        int mode1Master = ModOutputs::Mode1MasterOutputChannel;
        int mode1Cue = ModOutputs::Mode1CueOutputChannel;
        std::array<int, 5> mode2 = ModOutputs::Mode2CDPlayerChannel;
        int mode3Master = ModOutputs::Mode3MasterOutputChannel;
        int mode3Cue = ModOutputs::Mode3CueOutputChannel;
        std::array<int, 5> mode4 = ModOutputs::Mode4CDPlayerOutputChannel;
    } savedBefore_;
    // The number is the channel count. It decides the rows of the channel popups: "six" gives
    // three stereo pairs, "eight" gives four.
    OutputDevicesFixture devices{{{"two", 2}, {"four", 4}, {"six", 6}, {"eight", 8}}};
    AmbiroEnvironment environment;
    NoRackFollowUps rack;
    std::unique_ptr<OutputPreferencesWindow> window =
        std::make_unique<OutputPreferencesWindow>(environment, rack);
};

TEST_F(OutputPreferencesWindowTest, TabsNameTheModesAndThePageShownNamesItsMode) {
    QTabWidget& tabs = window->PrefsTabPanel();
    ASSERT_EQ(tabs.count(), 4);
    const QStringList modes{"Mono + Mixer", "Mono Thru", "Dual + Mixer", "Multi Thru"};
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(tabs.tabText(page), modes.at(page));
    // No page follows itself in this order, so each step changes the page and the text has to
    // follow.
    for (int page : {3, 0, 2, 1}) {
        tabs.setCurrentIndex(page);
        EXPECT_EQ(Text("CurrentlySelectedText"), "Currently selected output mode: " + modes.at(page));
    }
    const QString bullet = QStringLiteral("\u2022");
    EXPECT_EQ(Bullets(), QStringList(8, bullet));
}

// Blanking is tied to showing the page: all eight bullets are there at first, and the one next to
// the empty text goes once its page has been shown. The other seven must stay.
TEST_F(OutputPreferencesWindowTest, AnEmptySecondConditionLosesOnlyItsOwnBullet) {
    const QString bullet = QStringLiteral("\u2022");
    struct Case {
        const char* emptyText;
        int blankedBullet;
        int page;
    };
    for (const Case& c : {Case{"ModLocalisation.Text_Out_DualMixerUsedIfBullet2", 5, 2},
                          Case{"ModLocalisation.Text_Out_MultiThruUsedIfBullet2", 7, 3}}) {
        SCOPED_TRACE(c.emptyText);
        const EmptyTextTranslator translator(c.emptyText);
        // Built anew while the translator is installed, so that the window looks its texts up
        // through it.
        window = std::make_unique<OutputPreferencesWindow>(environment, rack);
        QStringList expected(8, bullet);
        EXPECT_EQ(Bullets(), expected) << "blanked before its page was shown";
        ShowEveryPage();
        // A null QString compares equal to an empty one, so this matches a bullet text emptied
        // either way.
        expected[c.blankedBullet] = QString();
        EXPECT_EQ(Bullets(), expected);
        EXPECT_EQ(Text("ShouldBeUsedIfStaticText", c.blankedBullet), QString());
        // Never given back.
        ShowEveryPage();
        EXPECT_EQ(Bullets(), expected);
    }
}

TEST_F(OutputPreferencesWindowTest, DevicePopupsStartUnselectedAndChannelPopupsEmpty) {
    // Decks 1 and 4 stand for the group of deck popups. The device rows are there from the start,
    // but with index -1 no device is chosen and the channel popups have nothing to list.
    for (auto [name, index] :
         std::initializer_list<std::pair<const char*, int>>{{"Mode1StereoOutputDevicePopupMenu", kNoIndex},
                                                            {"Mode2StereoOutputDevicePopupMenu", kNoIndex},
                                                            {"Mode3MasterOutputDevicePopupMenu", kNoIndex},
                                                            {"Mode3CueOutputDevicePopupMenu", kNoIndex},
                                                            {"Mode4CDPlayerOutputDevicePopupMenu", 1},
                                                            {"Mode4CDPlayerOutputDevicePopupMenu", 4}}) {
        EXPECT_EQ(Device(name, index).RowTags(), (QStringList{"two", "four", "six", "eight"})) << name;
        EXPECT_EQ(Device(name, index).currentIndex(), -1) << name;
    }
    for (auto [name, index] :
         std::initializer_list<std::pair<const char*, int>>{{"Mode1MasterOutputChannelPopupMenu", kNoIndex},
                                                            {"Mode1CueOutputChannelPopupMenu", kNoIndex},
                                                            {"Mode2CDPlayerChannelPopupMenu", 1},
                                                            {"Mode2CDPlayerChannelPopupMenu", 2},
                                                            {"Mode3MasterOutputChannelPopupMenu", kNoIndex},
                                                            {"Mode3CueOutputChannelPopupMenu", kNoIndex},
                                                            {"Mode4CDPlayerOutputChannelPopupMenu", 3}})
        EXPECT_EQ(Channels(name, index).count(), 0) << name;
}

TEST_F(OutputPreferencesWindowTest, EachDeviceChoiceRefillsItsOwnChannelPopupsWithTheSavedChannels) {
    // savedRow is the row that SaveChannels leads to. In mode 1 the mono channels 0 and 1 are rows
    // 0 and 1; in mode 3 the pair starting at channel 2 is row 1.
    struct Refill {
        const char* channels;
        int index;
        int savedRow;
    };
    struct Case {
        const char* device;
        std::vector<Refill> refills;
    };
    const std::vector<Case> cases{
        {"Mode1StereoOutputDevicePopupMenu",
         {{"Mode1MasterOutputChannelPopupMenu", kNoIndex, 0},
          {"Mode1CueOutputChannelPopupMenu", kNoIndex, 1}}},
        {"Mode2StereoOutputDevicePopupMenu",
         {{"Mode2CDPlayerChannelPopupMenu", 1, 1}, {"Mode2CDPlayerChannelPopupMenu", 2, 0}}},
        {"Mode3MasterOutputDevicePopupMenu", {{"Mode3MasterOutputChannelPopupMenu", kNoIndex, 1}}},
        {"Mode3CueOutputDevicePopupMenu", {{"Mode3CueOutputChannelPopupMenu", kNoIndex, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // A fresh window for each case, so that the count at the end sees no popup filled by an
        // earlier case.
        window = std::make_unique<OutputPreferencesWindow>(environment, rack);
        OutputDevicesPopupMenu& device = Device(c.device);
        // With six channels a pair popup has rows 0 to 2, so row 2, set below as the user's
        // choice, exists. It differs from every savedRow here, so a choice that was kept would be
        // noticed.
        device.SetDeviceIndex(QStringLiteral("six"));
        for (const Refill& refill : c.refills) {
            OutputChannelsPopupMenu& channels = Channels(refill.channels, refill.index);
            EXPECT_EQ(channels.currentIndex(), refill.savedRow);
            // The user's choice does not outlive a change of device, even back to the
            // device chosen before.
            channels.setCurrentIndex(2);
        }
        // Two real changes of device, the second one back to the first device. Each must refill
        // the popups and select the saved row again.
        for (const char* next : {"eight", "six"}) {
            device.SetDeviceIndex(QString::fromLatin1(next));
            for (const Refill& refill : c.refills) {
                OutputChannelsPopupMenu& channels = Channels(refill.channels, refill.index);
                EXPECT_EQ(channels.count(), channels.RowTags().size());
                EXPECT_EQ(channels.currentIndex(), refill.savedRow) << next;
                EXPECT_TRUE(channels.isEnabled());
            }
        }
        // The other pages' channel popups were never filled.
        int filled = 0;
        // Looks at all ten channel popups. A mode 1 or mode 2 case may fill two of them, a mode 3
        // case one.
        for (auto [name, index] : std::initializer_list<std::pair<const char*, int>>{
                 {"Mode1MasterOutputChannelPopupMenu", kNoIndex},
                 {"Mode1CueOutputChannelPopupMenu", kNoIndex},
                 {"Mode2CDPlayerChannelPopupMenu", 1},
                 {"Mode2CDPlayerChannelPopupMenu", 2},
                 {"Mode3MasterOutputChannelPopupMenu", kNoIndex},
                 {"Mode3CueOutputChannelPopupMenu", kNoIndex},
                 {"Mode4CDPlayerOutputChannelPopupMenu", 1},
                 {"Mode4CDPlayerOutputChannelPopupMenu", 2},
                 {"Mode4CDPlayerOutputChannelPopupMenu", 3},
                 {"Mode4CDPlayerOutputChannelPopupMenu", 4}})
            filled += Channels(name, index).count() > 0 ? 1 : 0;
        EXPECT_EQ(filled, static_cast<int>(c.refills.size()));
    }
}

TEST_F(OutputPreferencesWindowTest, ASavedChannelTheDeviceLacksSelectsItsFirstRow) {
    // "two" has channels 0 and 1, so no row carries the tag 5 and the selection falls back to row
    // 0.
    ModOutputs::Mode1MasterOutputChannel = 5;
    Device("Mode1StereoOutputDevicePopupMenu").SetDeviceIndex(QStringLiteral("two"));
    OutputChannelsPopupMenu& master = Channels("Mode1MasterOutputChannelPopupMenu");
    EXPECT_EQ(master.count(), 2);
    EXPECT_EQ(master.currentIndex(), 0);

    // One stereo pair: chosen and disabled; two pairs: enabled again.
    Device("Mode3MasterOutputDevicePopupMenu").SetDeviceIndex(QStringLiteral("two"));
    // The reference stays good across the next change of device, since a refill replaces the rows
    // and not the popup. The saved channel is 2: "two" offers just the pair tagged 0, while "four"
    // also has the pair tagged 2, in row 1.
    OutputChannelsPopupMenu& pair = Channels("Mode3MasterOutputChannelPopupMenu");
    EXPECT_EQ(pair.count(), 1);
    EXPECT_EQ(pair.currentIndex(), 0);
    EXPECT_FALSE(pair.isEnabled());
    Device("Mode3MasterOutputDevicePopupMenu").SetDeviceIndex(QStringLiteral("four"));
    EXPECT_EQ(pair.count(), 2);
    EXPECT_EQ(pair.currentIndex(), 1);
    EXPECT_TRUE(pair.isEnabled());
}

TEST_F(OutputPreferencesWindowTest, ADeckDeviceOnTheMultiThruPageTouchesNoOtherDeck) {
    for (int deck = 1; deck <= 4; ++deck)
        Device("Mode4CDPlayerOutputDevicePopupMenu", deck).SetDeviceIndex(QStringLiteral("eight"));
    // The saved channels 2, 0, 4 and 2 of decks 1 to 4, halved to give pair rows. Element 0 is
    // filler, so that the deck number can be the index.
    const std::array<int, 5> savedRows{0, 1, 0, 2, 1};
    for (int deck = 1; deck <= 4; ++deck) {
        EXPECT_EQ(Channels("Mode4CDPlayerOutputChannelPopupMenu", deck).currentIndex(), savedRows.at(deck))
            << deck;
        // Row 3 is the pair "7 + 8". It differs from all saved rows, so a deck that was refilled
        // by mistake would leave it.
        Channels("Mode4CDPlayerOutputChannelPopupMenu", deck).setCurrentIndex(3);
    }
    // "six" has three pairs, so row 3 no longer exists for deck 3. That deck goes to row 2 for its
    // saved channel 4, while the others keep four rows and row 3.
    Device("Mode4CDPlayerOutputDevicePopupMenu", 3).SetDeviceIndex(QStringLiteral("six"));
    for (int deck = 1; deck <= 4; ++deck) {
        const OutputChannelsPopupMenu& channels = Channels("Mode4CDPlayerOutputChannelPopupMenu", deck);
        EXPECT_EQ(channels.count(), deck == 3 ? 3 : 4) << deck;
        EXPECT_EQ(channels.currentIndex(), deck == 3 ? savedRows.at(3) : 3) << deck;
    }
}

// Follows a lost selection through the window: refilling the device popup sets its index to -1,
// the change reaches the handler, and the handler finds no device to list channels for. Rows of
// the former device must not remain.
TEST_F(OutputPreferencesWindowTest, ADeviceHandlerWithoutASelectedDeviceEmptiesItsChannelPopups) {
    OutputDevicesPopupMenu& device = Device("Mode2StereoOutputDevicePopupMenu");
    device.SetDeviceIndex(QStringLiteral("four"));
    // Makes sure that there is something to empty, since the last checks would also pass on popups
    // that were never filled.
    ASSERT_EQ(Channels("Mode2CDPlayerChannelPopupMenu", 1).count(), 4);
    // A refill of the device list drops the selection.
    device.AddOutputDevicesToPopupMenu();
    EXPECT_EQ(device.currentIndex(), -1);
    EXPECT_EQ(Channels("Mode2CDPlayerChannelPopupMenu", 1).count(), 0);
    EXPECT_EQ(Channels("Mode2CDPlayerChannelPopupMenu", 2).count(), 0);
}

} // namespace
