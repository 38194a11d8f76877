/*
 * Tests the popup menus that keep a hidden tag beside each shown row, from the plain tag menu to
 * the device and channel menus built on it. A fill adds rows without selecting one, a separate
 * call then selects by device ID or channel number, and the selected values are read from the tag
 * and not from the row number. Each test that fills from devices first creates an
 * OutputDevicesFixture, which must stay alive while the menus look devices up.
 */
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesFixture.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Reads what the user sees, to be compared apart from the tags.
QStringList RowTexts(const QComboBox& menu) {
    QStringList texts;
    for (int row = 0; row < menu.count(); ++row)
        texts.append(menu.itemText(row));
    return texts;
}

// Two stereo devices of one name, then 3-, 4-, 6- and 8-channel devices and a mono one,
// which the device search does not offer.
std::vector<OutputDevicesFixture::Device> Devices() {
    // The shared name leaves the unique ID as the one way to tell A from B. Where no name is
    // given, the tests refer to the device by its ID alone.
    return {{"A", 2, "Same name"},
            {"B", 2, "Same name"},
            {"three", 3},
            {"four", 4},
            {"six", 6},
            {"eight", 8},
            {"mono", 1}};
}

TEST(RowTagPopupMenus, ChannelMenusListTheChannelsOfTheDevice) {
    const OutputDevicesFixture devices(Devices());
    const QString left = QStringLiteral(" (Left speaker channel)");
    const QString right = QStringLiteral(" (Right speaker channel)");
    // An empty monoRows means that the row texts of the mono menu are not compared. The tag checks
    // further down still run for that device.
    struct Case {
        const char* uniqueID;
        QStringList pairRows;
        QStringList pairTags;
        QStringList monoRows;
    };
    // Pairs are whole ones: three channels give just "1 + 2", and the third channel appears in the
    // mono menu alone. The speaker names are expected for the two-channel device and not for the
    // larger ones.
    const std::vector<Case> cases{
        {"A", {"1 + 2"}, {"0"}, {"Channel 1" + left, "Channel 2" + right}},
        {"three", {"1 + 2"}, {"0"}, {"Channel 1", "Channel 2", "Channel 3"}},
        {"four", {"1 + 2", "3 + 4"}, {"0", "2"}, {"Channel 1", "Channel 2", "Channel 3", "Channel 4"}},
        {"six", {"1 + 2", "3 + 4", "5 + 6"}, {"0", "2", "4"}, {}},
        {"eight", {"1 + 2", "3 + 4", "5 + 6", "7 + 8"}, {"0", "2", "4", "6"}, {}},
        {"mono", {}, {}, {}},
        {"unknown", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uniqueID);
        OutputStereoPairChannelsPopupMenu pairs;
        OutputSingleMonoChannelPopupMenu mono;
        // A second fill replaces the first.
        for (int fill = 0; fill < 2; ++fill) {
            // Filling twice would double the rows if the old ones were not removed first.
            pairs.AddChannelsToPopupMenu(QString::fromLatin1(c.uniqueID));
            mono.AddChannelsToPopupMenu(QString::fromLatin1(c.uniqueID));
        }
        EXPECT_EQ(RowTexts(pairs), c.pairRows);
        EXPECT_EQ(pairs.RowTags(), c.pairTags);
        if (!c.monoRows.isEmpty()) {
            EXPECT_EQ(RowTexts(mono), c.monoRows);
        }
        // Rows and tags have to stay in step, and in a mono menu the tag is the row number, which
        // is also the channel counted from 0.
        EXPECT_EQ(mono.RowTags().size(), mono.count());
        for (int row = 0; row < mono.count(); ++row)
            EXPECT_EQ(mono.RowTags().at(row), QString::number(row));
        EXPECT_EQ(pairs.currentIndex(), -1);
        EXPECT_EQ(mono.currentIndex(), -1);
    }
}

TEST(RowTagPopupMenus, SetChannelIndexSelectsARowAndEnablesAMenuWithAChoice) {
    const OutputDevicesFixture devices(Devices());
    struct Case {
        bool pairMenu;
        const char* uniqueID;
        int channel;
        int row;
        bool enabled;
    };
    // A pair row is found by halving the channel: on "six" both 4 and the tag 4 lead to row 2, and
    // the odd channel 3 falls into row 1. Channel 6 would be row 3, which is not there, so row 0
    // is taken, as for negative numbers. A menu with exactly one row ends disabled; one without
    // rows ends enabled at -1.
    const std::vector<Case> cases{
        {true, "six", 4, 2, true},    {true, "six", 6, 0, true},      {true, "six", 3, 1, true},
        {true, "six", -1, 0, true},   {true, "six", -6, 0, true},     {true, "A", 0, 0, false},
        {true, "three", 2, 0, false}, {true, "eight", 6, 3, true},    {false, "A", 7, 0, true},
        {false, "A", 1, 1, true},     {false, "four", 3, 3, true},    {false, "four", -1, 0, true},
        {false, "four", 4, 0, true},  {true, "unknown", 0, -1, true}, {false, "mono", 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uniqueID << (c.pairMenu ? " pairs " : " mono ") << c.channel);
        OutputStereoPairChannelsPopupMenu pairs;
        OutputSingleMonoChannelPopupMenu mono;
        // The two menus have different types, so one branch needs the cast to make the whole
        // expression a reference to their common base.
        OutputChannelsPopupMenu& menu = c.pairMenu ? static_cast<OutputChannelsPopupMenu&>(pairs) : mono;
        // Starts from the opposite state, so the final check passes only if the calls below really
        // set it.
        menu.setEnabled(!c.enabled);
        menu.AddChannelsToPopupMenu(QString::fromLatin1(c.uniqueID));
        menu.SetChannelIndex(c.channel);
        EXPECT_EQ(menu.currentIndex(), c.row);
        EXPECT_EQ(menu.isEnabled(), c.enabled);
    }
}

TEST(RowTagPopupMenus, SelectedValuesReadTheTagOfTheSelectedRowOrNone) {
    const OutputDevicesFixture devices(Devices());
    OutputSingleMonoChannelPopupMenu mono;
    mono.AddChannelsToPopupMenu(QStringLiteral("four"));
    // Without a selected row there is no value at all, which differs from an empty tag or the
    // number 0.
    EXPECT_EQ(mono.SelectedStringValue(), std::nullopt);
    EXPECT_EQ(mono.SelectedNumberValue(), std::nullopt);
    // Channels count from 0 but are shown from 1, so channel 2 reads "Channel 3".
    mono.SetChannelIndex(2);
    EXPECT_EQ(mono.currentText(), QStringLiteral("Channel 3"));
    EXPECT_EQ(mono.SelectedNumberValue(), 2);

    OutputStereoPairChannelsPopupMenu pairs;
    pairs.AddChannelsToPopupMenu(QStringLiteral("four"));
    // Channel 2 is the pair in row 1. Getting 2 back shows that the number comes from the tag and
    // not from the row.
    pairs.SetChannelIndex(2);
    EXPECT_EQ(pairs.currentText(), QStringLiteral("3 + 4"));
    EXPECT_EQ(pairs.SelectedNumberValue(), 2);

    // Tags of other fillers, such as field names, are read as text only.
    struct Case {
        QString tag;
        std::optional<int> number;
    };
    // A tag counts as a number only if it consists of digits and fits an int. Signs, spaces,
    // points and hex prefixes are refused, leading zeros are accepted, and 99999999999 is too
    // large.
    const std::vector<Case> cases{{"Artist", std::nullopt},
                                  {"", std::nullopt},
                                  {"-3", std::nullopt},
                                  {" 3", std::nullopt},
                                  {"3.5", std::nullopt},
                                  {"0x10", std::nullopt},
                                  {"007", 7},
                                  {"99999999999", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        ReturnSelectedRowTagPopupMenu menu;
        menu.AddRow(QStringLiteral("Shown"), c.tag);
        // Selected by hand, because adding a row leaves the menu without a selection.
        menu.setCurrentIndex(0);
        EXPECT_EQ(menu.SelectedStringValue(), c.tag);
        EXPECT_EQ(menu.SelectedNumberValue(), c.number);
    }
}

TEST(RowTagPopupMenus, FillingNeverSelectsAndRemovingRowsReportsTheLostSelection) {
    const OutputDevicesFixture devices(Devices());
    OutputDevicesPopupMenu menu;
    // Counts changes from before the first fill. A plain QComboBox selects the first row added to
    // an empty list by itself and reports it, which these menus must not do.
    const QSignalSpy changes(&menu, &QComboBox::currentIndexChanged);
    menu.AddOutputDevicesToPopupMenu();
    EXPECT_EQ(menu.currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0);

    menu.setCurrentIndex(1);
    menu.AddRow(QStringLiteral("More"), QStringLiteral("more"));
    EXPECT_EQ(menu.currentIndex(), 1);
    EXPECT_EQ(changes.count(), 1);

    // The refill removes the selected row. That has to be reported once, with -1, so that whatever
    // depends on the selection can react; the new rows add no further report.
    menu.AddOutputDevicesToPopupMenu();
    EXPECT_EQ(menu.currentIndex(), -1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().first().toInt(), -1);
    EXPECT_EQ(menu.count(), menu.RowTags().size());
}

TEST(RowTagPopupMenus, DeviceMenuListsDevicesInOrderAndSelectsByUniqueID) {
    const OutputDevicesFixture devices(Devices());
    OutputDevicesPopupMenu menu;
    menu.AddOutputDevicesToPopupMenu();
    // The order of the devices is kept and "mono" is absent. The two equal names stay separate
    // rows.
    EXPECT_EQ(menu.RowTags(), (QStringList{"A", "B", "three", "four", "six", "eight"}));
    EXPECT_EQ(menu.itemText(0), QStringLiteral("Same name"));
    EXPECT_EQ(menu.itemText(1), QStringLiteral("Same name"));

    menu.SetDeviceIndex(QStringLiteral("unknown"));
    EXPECT_EQ(menu.currentIndex(), -1);
    menu.SetDeviceIndex(QStringLiteral("B"));
    EXPECT_EQ(menu.currentIndex(), 1);
    EXPECT_EQ(menu.SelectedStringValue(), QStringLiteral("B"));
    // An ID without a match leaves the selection alone instead of clearing it, so row 1 of B
    // stays. "b" shows that case counts.
    for (const char* notThere : {"unknown", "b", ""}) {
        menu.SetDeviceIndex(QString::fromLatin1(notThere));
        EXPECT_EQ(menu.currentIndex(), 1) << notThere;
    }

    // The base menu allows duplicate and empty tags. On the still empty menu the first call finds
    // nothing and leaves -1.
    DevicesPopupMenu tagged;
    tagged.SetDeviceIndex(QStringLiteral("x"));
    EXPECT_EQ(tagged.currentIndex(), -1);
    for (const char* tag : {"x", "", "x", "y"})
        tagged.AddRow(QStringLiteral("Row"), QString::fromLatin1(tag));
    // "x" is in rows 0 and 2, and the last match wins.
    tagged.SetDeviceIndex(QStringLiteral("x"));
    EXPECT_EQ(tagged.currentIndex(), 2);
    // A null string equals the empty tag, so it selects row 1 here, whereas the device menu above
    // had no empty tag to match.
    tagged.SetDeviceIndex(QString());
    EXPECT_EQ(tagged.currentIndex(), 1);
}

} // namespace
