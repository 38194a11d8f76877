// The assistant's output devices through the real device search over a fake device list:
// the list's rows, whether only one stereo device is there, and the device and channel
// choices prepared for the output setup pages, at opening and at each Rescan.
#include "prefswindows/assistant/AssistantDevicesFixture.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "support/qt/MouseEvents.h"
#include "support/qt/NoControlIndex.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using Card = AssistantDevicesFixture::Card;
using Silent = AssistantDevicesFixture::Silent;
// The value QComboBox::currentIndex gives when no row is selected.
constexpr int kNone = -1;

// The six device popups and the six channel popups beside them, in the same order.
const std::array<std::pair<const char*, int>, 6> kDevicePopups{
    {{"Mode3MasterOutputDevicePopupMenu", kNoIndex},
     {"Mode3CueOutputDevicePopupMenu", kNoIndex},
     {"Mode4CDPlayerOutputDevicePopupMenu", 1},
     {"Mode4CDPlayerOutputDevicePopupMenu", 2},
     {"Mode4CDPlayerOutputDevicePopupMenu", 3},
     {"Mode4CDPlayerOutputDevicePopupMenu", 4}}};
// Entry i here belongs to entry i above. Master and cue come first, so deck n is at n + 1: deck 1
// at entry 2 and deck 4 at entry 5.
const std::array<std::pair<const char*, int>, 6> kChannelPopups{
    {{"Mode3MasterOutputChannelPopupMenu", kNoIndex},
     {"Mode3CueOutputChannelPopupMenu", kNoIndex},
     {"Mode4CDPlayerOutputChannelPopupMenu", 1},
     {"Mode4CDPlayerOutputChannelPopupMenu", 2},
     {"Mode4CDPlayerOutputChannelPopupMenu", 3},
     {"Mode4CDPlayerOutputChannelPopupMenu", 4}}};

struct PopupState {
    int selected; // kNone: no row selected
    int rows;
    bool enabled;
    // Lets whole arrays of states be compared with one EXPECT_EQ.
    bool operator==(const PopupState&) const = default;
};
// GoogleTest uses this to print a state in a failure, for example as {selected 1, rows 2,
// enabled}, where it would otherwise show raw bytes.
std::ostream& operator<<(std::ostream& out, const PopupState& state) {
    return out << "{selected " << state.selected << ", rows " << state.rows << ", "
               << (state.enabled ? "enabled" : "disabled") << "}";
}

// A popup without rows stays enabled, unlike one with a single pair, which is disabled
// (kOnlyPair).
const PopupState kEmpty{kNone, 0, true};

// Serves device and channel popups alike, since only what the shared popup type offers is needed.
ReturnSelectedRowTagPopupMenu& Popup(const SetupAssistantWindow& window, std::pair<const char*, int> which) {
    return window.Controls().Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(which.first),
                                                                which.second);
}

PopupState StateOf(const ReturnSelectedRowTagPopupMenu& popup) {
    return {popup.currentIndex(), popup.count(), popup.isEnabled()};
}

std::array<PopupState, 6> States(const SetupAssistantWindow& window,
                                 const std::array<std::pair<const char*, int>, 6>& popups) {
    std::array<PopupState, 6> states;
    for (size_t i = 0; i < popups.size(); ++i)
        states.at(i) = StateOf(Popup(window, popups.at(i)));
    return states;
}

QTreeWidget& DeviceList(const SetupAssistantWindow& window) {
    return window.Controls().Get<QTreeWidget>(QStringLiteral("OutputDevicesListBox"));
}

// Gives each row as name and channel count, both as text. The alignment of the count is checked on
// the way, so every test that lists the rows covers it; a wrong one is recorded and the reading
// goes on.
std::vector<std::pair<std::string, std::string>> ListedRows(const SetupAssistantWindow& window) {
    std::vector<std::pair<std::string, std::string>> rows;
    const QTreeWidget& list = DeviceList(window);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *list.topLevelItem(row);
        rows.emplace_back(item.text(0).toStdString(), item.text(1).toStdString());
        EXPECT_EQ(item.textAlignment(1), int(Qt::AlignCenter)) << "row " << row;
    }
    return rows;
}

void Rescan(SetupAssistantWindow& window) {
    // click() runs the connected handlers before it returns, so the lists can be read straight
    // afterwards, and it works on a window that was never shown.
    window.Controls().Get<QPushButton>(QStringLiteral("RescanPushButton")).click();
}

// Counts every such box since the device fixture was created, not just those of the last search.
int NoDevicesBoxes(const AssistantDevicesFixture& devices) {
    return int(devices.Boxes().Messages().count(QStringLiteral("No sound devices were found")));
}

struct DeviceSituation {
    const char* name;
    std::vector<Card> cards;
    Silent silent;
    std::vector<std::pair<std::string, std::string>> listed;
    bool noDevicesBox;
    // A 3-channel card still counts as stereo, because it has just one full pair. The silent
    // device beside a single card does not make this false, but having no device at all does.
    bool onlyOneStereoDevice;
    std::array<int, 6> devices;             // selected row of each device popup
    std::array<PopupState, 6> channelPairs; // each channel popup
};

// The digits before "of" name the selected pair and the one after it gives the number of pairs. A
// 4-channel card has 4 / 2 = 2 rows, and 3 + 4 is row 1.
constexpr PopupState kPairs12of2{0, 2, true};
constexpr PopupState kPairs34of2{1, 2, true};
constexpr PopupState kPairs12of4{0, 4, true};
constexpr PopupState kPairs34of4{1, 4, true};
// With one pair there is nothing to choose, so the popup selects it and is disabled.
constexpr PopupState kOnlyPair{0, 1, false};

// The rows show how devices are preselected. A card with at least four channels takes every popup,
// even when listed second, and its pairs alternate between 1 + 2 and 3 + 4. Two stereo cards
// alternate instead, each with its only pair. With a single stereo device, or none, nothing is
// selected and the channel popups stay empty.
const std::vector<DeviceSituation> kSituations{
    {"the silent device only",
     {},
     Silent::Listed,
     {{"No audio output", "2"}},
     true,
     true,
     {kNone, kNone, kNone, kNone, kNone, kNone},
     {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
    {"one stereo card",
     {{"A", 2}},
     Silent::Listed,
     {{"Card A", "2"}, {"No audio output", "2"}},
     false,
     true,
     {kNone, kNone, kNone, kNone, kNone, kNone},
     {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
    {"one 3-channel card",
     {{"A", 3}},
     Silent::Listed,
     {{"Card A", "3"}, {"No audio output", "2"}},
     false,
     true,
     {kNone, kNone, kNone, kNone, kNone, kNone},
     {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
    {"one 4-channel card",
     {{"A", 4}},
     Silent::Listed,
     {{"Card A", "4"}, {"No audio output", "2"}},
     false,
     false,
     {0, 0, 0, 0, 0, 0},
     {kPairs12of2, kPairs34of2, kPairs12of2, kPairs34of2, kPairs12of2, kPairs34of2}},
    {"two stereo cards",
     {{"A", 2}, {"B", 2}},
     Silent::Listed,
     {{"Card A", "2"}, {"Card B", "2"}, {"No audio output", "2"}},
     false,
     false,
     {0, 1, 0, 1, 0, 1},
     {kOnlyPair, kOnlyPair, kOnlyPair, kOnlyPair, kOnlyPair, kOnlyPair}},
    {"a stereo card, then an 8-channel one",
     {{"A", 2}, {"B", 8}},
     Silent::Listed,
     {{"Card A", "2"}, {"Card B", "8"}, {"No audio output", "2"}},
     false,
     false,
     {1, 1, 1, 1, 1, 1},
     {kPairs12of4, kPairs34of4, kPairs12of4, kPairs34of4, kPairs12of4, kPairs34of4}},
    {"no device at all",
     {},
     Silent::Absent,
     {},
     true,
     false,
     {kNone, kNone, kNone, kNone, kNone, kNone},
     {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
};

void ExpectSituation(const SetupAssistantWindow& window, const DeviceSituation& situation) {
    EXPECT_EQ(ListedRows(window), situation.listed);
    EXPECT_EQ(window.OnlyOneStereoDeviceAvailable(), situation.onlyOneStereoDevice);
    std::array<PopupState, 6> devices;
    // Each device popup offers every listed row, the silent device included, so its row count is
    // the length of the list: three for two cards and the silent device. It stays enabled even
    // when that is zero.
    for (size_t i = 0; i < devices.size(); ++i)
        devices.at(i) = {situation.devices.at(i), int(situation.listed.size()), true};
    EXPECT_EQ(States(window, kDevicePopups), devices);
    EXPECT_EQ(States(window, kChannelPopups), situation.channelPairs);
}

TEST(SetupAssistantDevices, EachDeviceSituationIsListedAndPreselectedAtOpeningAndAtEachRescan) {
    for (const DeviceSituation& situation : kSituations) {
        SCOPED_TRACE(situation.name);
        // Created anew for each situation and before the window. It is destroyed after the window
        // at the end of the round, so neither devices nor recorded boxes carry over.
        const AssistantDevicesFixture devices(situation.cards, situation.silent);
        SetupAssistantWindow window;
        {
            SCOPED_TRACE("opened");
            ExpectSituation(window, situation);
            EXPECT_EQ(NoDevicesBoxes(devices), situation.noDevicesBox ? 1 : 0);
        }
        for (int rescan = 1; rescan <= 2; ++rescan) {
            SCOPED_TRACE(testing::Message() << "rescan " << rescan);
            Rescan(window);
            ExpectSituation(window, situation);
            // Opening shows one box and each Rescan another, so the total is 2 after the first and
            // 3 after the second.
            EXPECT_EQ(NoDevicesBoxes(devices), situation.noDevicesBox ? 1 + rescan : 0);
        }
    }
}

TEST(SetupAssistantDevices, TheDeviceTagsAreTheUniqueIDsInListOrder) {
    const AssistantDevicesFixture devices({{"A", 2}, {"B", 8}}, Silent::Listed);
    const SetupAssistantWindow window;
    const QStringList tags{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("quendal.null")};
    for (const auto& popup : kDevicePopups)
        EXPECT_EQ(Popup(window, popup).RowTags(), tags);
    // The cue popup starts on B, whose eight channels make four pairs. A pair's tag is its first
    // channel counted from 0, while its text counts from 1, so row 1 has tag "2" and reads "3 +
    // 4".
    EXPECT_EQ(
        Popup(window, kChannelPopups.at(1)).RowTags(),
        (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")}));
    EXPECT_EQ(Popup(window, kChannelPopups.at(1)).itemText(1), QStringLiteral("3 + 4"));
}

// Cards A (4 channels), B (8) and C (2): everything starts on A.
class SetupAssistantDeviceChoices : public testing::Test {
protected:
    // Without the silent device, rows 0, 1 and 2 are exactly A, B and C. A is preselected although
    // B has more channels, because it is the first with at least four.
    AssistantDevicesFixture devices_{{{"A", 4}, {"B", 8}, {"C", 2}}, Silent::Absent};
    SetupAssistantWindow window_;

    static constexpr std::array<PopupState, 6> kPreselectedPairs{kPairs12of2, kPairs34of2, kPairs12of2,
                                                                 kPairs34of2, kPairs12of2, kPairs34of2};
};

TEST_F(SetupAssistantDeviceChoices, ADeviceChangeResetsItsOwnPairToOneAndTwo) {
    ASSERT_EQ(States(window_, kChannelPopups), kPreselectedPairs);
    Popup(window_, kDevicePopups.at(1)).setCurrentIndex(1); // cue to B
    std::array<PopupState, 6> expected = kPreselectedPairs;
    // Only the cue entry changes: from 3 + 4 of A's two pairs to 1 + 2 of B's four.
    expected.at(1) = kPairs12of4;
    EXPECT_EQ(States(window_, kChannelPopups), expected);
    EXPECT_EQ(Popup(window_, kChannelPopups.at(1)).itemText(0), QStringLiteral("1 + 2"));

    Popup(window_, kDevicePopups.at(1)).setCurrentIndex(2); // cue to C: one pair, nothing to choose
    expected.at(1) = kOnlyPair;
    EXPECT_EQ(States(window_, kChannelPopups), expected);

    Popup(window_, kDevicePopups.at(1)).setCurrentIndex(0); // back to A: not its earlier 3 + 4
    expected.at(1) = kPairs12of2;
    EXPECT_EQ(States(window_, kChannelPopups), expected);
}

TEST_F(SetupAssistantDeviceChoices, ADeckDeviceChangeRefillsOnlyThatDecksPairs) {
    for (int deck = 1; deck <= 4; ++deck) {
        SCOPED_TRACE(deck);
        // Entries 0 and 1 are master and cue, hence the offset of one: deck 1 is entry 2.
        ReturnSelectedRowTagPopupMenu& deckDevice = Popup(window_, kDevicePopups.at(size_t(deck) + 1));
        deckDevice.setCurrentIndex(1);
        std::array<PopupState, 6> expected = kPreselectedPairs;
        expected.at(size_t(deck) + 1) = kPairs12of4;
        EXPECT_EQ(States(window_, kChannelPopups), expected);
        // Returning to A refills the pairs and selects 1 + 2. The line after it restores the
        // preselected pair, because the next round again expects kPreselectedPairs for all the
        // other popups.
        deckDevice.setCurrentIndex(0);
        // Deck 2 and 4 lose their preselected 3 + 4 on the way.
        Popup(window_, kChannelPopups.at(size_t(deck) + 1))
            .setCurrentIndex(kPreselectedPairs.at(size_t(deck) + 1).selected);
    }
}

TEST_F(SetupAssistantDeviceChoices, RescanDiscardsTheUsersChoices) {
    for (const auto& popup : kDevicePopups)
        Popup(window_, popup).setCurrentIndex(2);
    // Row 2 is the stereo card C. This confirms that the choices took effect, so that the Rescan
    // has something to discard.
    ASSERT_EQ(States(window_, kChannelPopups).at(0), kOnlyPair);
    Rescan(window_);
    EXPECT_EQ(States(window_, kDevicePopups).at(0), (PopupState{0, 3, true}));
    for (const auto& popup : kDevicePopups)
        EXPECT_EQ(Popup(window_, popup).currentIndex(), 0);
    EXPECT_EQ(States(window_, kChannelPopups), kPreselectedPairs);
}

TEST_F(SetupAssistantDeviceChoices, ARefillWithoutADeviceToChooseLeavesEveryPairPopupEmpty) {
    // Down to one stereo card: the popups are refilled with nothing selected, and their
    // channel popups read no device.
    devices_.Replace({{"C", 2}}, Silent::Absent);
    Rescan(window_);
    EXPECT_TRUE(window_.OnlyOneStereoDeviceAvailable());
    for (const auto& popup : kDevicePopups)
        EXPECT_EQ(StateOf(Popup(window_, popup)), (PopupState{kNone, 1, true}));
    for (const auto& popup : kChannelPopups)
        EXPECT_EQ(StateOf(Popup(window_, popup)), kEmpty);

    // A second card attached: the next Rescan prepares both pages again.
    devices_.Replace({{"C", 2}, {"A", 4}}, Silent::Absent);
    Rescan(window_);
    EXPECT_FALSE(window_.OnlyOneStereoDeviceAvailable());
    EXPECT_EQ(States(window_, kChannelPopups), kPreselectedPairs);
    // C is now listed first, so A is row 1. It is preselected for its four channels, which also
    // gives the same pairs as before.
    EXPECT_EQ(Popup(window_, kDevicePopups.at(0)).currentIndex(), 1);
}

TEST_F(SetupAssistantDeviceChoices, ClicksAndKeysInTheDeviceListChangeNothing) {
    window_.show();
    window_.AssistantPagePanel().setCurrentIndex(2);
    QTreeWidget& list = DeviceList(window_);
    // The row has a place only once the list is laid out, which is why the window is shown on this
    // page first. An empty rectangle has its centre at (0, 0), which the null check catches.
    const QPoint onRow = list.visualItemRect(list.topLevelItem(1)).center();
    ASSERT_FALSE(onRow.isNull());
    // Item views receive the mouse on their viewport, so events sent to the list itself would not
    // test a click on a row.
    SendMouse(*list.viewport(), QEvent::MouseButtonPress, onRow);
    SendMouse(*list.viewport(), QEvent::MouseButtonRelease, onRow);
    SendMouse(*list.viewport(), QEvent::MouseButtonDblClick, onRow);
    // The letter is sent with its text because item views use typed text to jump to a matching
    // row.
    for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Space, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_A ? QStringLiteral("a") : QString());
        QApplication::sendEvent(&list, &press);
        // The list accepts the keys although it does nothing with them, so they do not pass on to
        // its parent widgets.
        EXPECT_TRUE(press.isAccepted()) << key;
    }
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // Checked apart from the selection, because a view can have a current row that is not
    // selected.
    EXPECT_EQ(list.currentItem(), nullptr);
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(States(window_, kChannelPopups), kPreselectedPairs);
}

} // namespace
