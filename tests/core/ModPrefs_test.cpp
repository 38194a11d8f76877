/*
 * Exercises loading and saving of the preferences from stored text to global variables and back. A
 * test prepares fake devices, library, controllers and windows, opens a store of alternating key
 * and value lines, loads it, then checks the variables, the dialogs recorded, the windows asked
 * for and the text saved. The variables in ModPrefs and ModOutputs belong to the whole process, so
 * the main fixture resets the store and plugs in its fakes before each test and unplugs them
 * afterwards. A second, smaller fixture points the XDG environment variables at a temporary
 * directory to check how the preference and support folders are found and created.
 */
#include "prefs/ModPrefs.h"

#include "ModalRecorder.h"
#include "PrefsFakes.h"
#include "PrefsTestFiles.h"
#include "audio/ModOutputs.h"
#include "core/App.h"
#include "core/MessageDialog.h"
#include "library/LibraryColumnTableDefaults.h"
#include "library/ModLibraryColumns.h"

#include "fourcc/FourCC.h"
#include <QByteArray>
#include <gtest/gtest.h>

using namespace prefstest;

namespace {

std::filesystem::path dataFile(const char* name) {
    return std::filesystem::path(QUENDAL_PREFS_TEST_DATA) / name;
}

class ModPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two stereo devices are the baseline that the expected output defaults below are worked
        // out from. A test that needs a missing device or more channels replaces this list before
        // loading.
        devices.devices = {{"A", 2}, {"B", 2}};
        ModOutputs::DefaultMasterOutputDeviceUniqueID = "A";
        ModOutputs::DefaultCueOutputDeviceUniqueID = "B";
        // ModPrefs receives the addresses of fixture members here, so they must stay alive while
        // it can use them. The lambda reads screens at the time of the call, which lets a test
        // change the number after set-up.
        ModPrefs::SetNeighbours(
            {&columns, &devices, &library, &controllers, &windows, [this] { return screens; }});
        ModPrefs::ResetStoreForTest();
    }
    // Runs before the fixture's members are destroyed, so ModPrefs is not left holding pointers to
    // dead fakes.
    void TearDown() override { ModPrefs::SetNeighbours({}); }

    // Opens the text as the store, loads the setup assistant's part first and then the rest, and
    // returns false if loading ended early. It may be called repeatedly in one test, but it does
    // not reset the variables: a value that loading never reaches keeps what it held before.
    bool openAndLoad(const std::string& content) {
        folders.openWith(content);
        ModPrefs::LoadPrefsSetupAssistant();
        return ModPrefs::LoadPrefs();
    }
    // Uses EXPECT because the ASSERT macros can't be used in a function that returns a value. A
    // failed save is therefore recorded, and the text written so far is still returned.
    std::string saveAll() {
        EXPECT_TRUE(ModPrefs::SavePrefsGroups());
        return folders.written();
    }

    // Answers every message dialog loading shows, so that none waits for a user.
    App app;
    ModalRecorder recorder;
    PrefsFolders folders;
    FakeLibraryColumns columns;
    FakeOutputDevices devices;
    FakeiTunesLibrary library;
    FakeControllers controllers;
    FakeWindows windows;
    int screens = 1;
};

// The names in ModPrefs and the members of Store must be the same objects: a value written through
// one is read through the other. A reset gives empty values, not the preference defaults, which
// only loading supplies.
TEST_F(ModPrefsTest, AFreshStoreHoldsEveryValueBeforeLoadingAndTheNamesReachIt) {
    ASSERT_TRUE(openAndLoad(""));
    // 97 is neither the 0 left by a reset nor the 80 that loading gives by default, so reading it
    // back proves this assignment reached the store.
    ModPrefs::PrefsBPMRealisticMinimum = 97;
    ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField = QStringLiteral("Comments");
    EXPECT_EQ(ModPrefs::Store.PrefsBPMRealisticMinimum, 97);
    ModPrefs::ResetStoreForTest();
    EXPECT_FALSE(ModPrefs::PrefsLoaded);
    EXPECT_EQ(ModPrefs::PrefsBPMRealisticMinimum, 0);
    EXPECT_TRUE(ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField.isEmpty());
    EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceMinimised.size(), 1) << "element 0 stays, left empty";
    EXPECT_TRUE(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem.IsNil());
}

TEST_F(ModPrefsTest, AStoreWithOnlyTheAssistantFlagIsSavedWithEveryDefaultInGroupOrder) {
    // The program's own column table must give the same defaults as the one written here.
    ModLibraryColumns::SetUpLibraryColumns();
    const LibraryColumnTableDefaults programColumns;
    // The casts give both pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (const LibraryColumnDefaults* table : {static_cast<const LibraryColumnDefaults*>(&columns),
                                               static_cast<const LibraryColumnDefaults*>(&programColumns)}) {
        // Copies the neighbours in force and swaps only the column table, so the other fakes stay
        // connected.
        PrefsNeighbours parts = ModPrefs::Neighbours();
        parts.libraryColumns = table;
        ModPrefs::SetNeighbours(parts);
        ASSERT_TRUE(openAndLoad("PrefsCompletedSetupAssistant\ntrue\n"));
        EXPECT_TRUE(ModPrefs::PrefsLoaded);
        EXPECT_TRUE(ModPrefs::PrefsCompletedSetupAssistant);
        // Compares the whole saved text, so it pins key spelling, order and default values
        // together. Adding a preference, moving a group or changing a default means changing the
        // data file as well.
        EXPECT_EQ(saveAll(), readBytes(dataFile("default-preferences.txt")));
    }
}

// Complements the previous test: there the defaults come from the code, here each is parsed from
// text. A value whose written form differs from its parsed form would show up as a changed file.
TEST_F(ModPrefsTest, SavedDefaultsLoadBackUnchanged) {
    const std::string defaults = readBytes(dataFile("default-preferences.txt"));
    ASSERT_TRUE(openAndLoad(defaults));
    EXPECT_EQ(saveAll(), defaults);
}

TEST_F(ModPrefsTest, KeysNoGroupReadsAreWrittenBackUnchanged) {
    // Columns run from 0 to 17, so key 18 belongs to none, and its value is not even a boolean.
    // Key 17 is a real one, placed after it to show that a known key keeps its position too.
    ASSERT_TRUE(openAndLoad("PrefsLibraryColumnShow18\nmaybe\nPrefsLibraryColumnShow17\ntrue\n"));
    const std::string saved = saveAll();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(saved.rfind("PrefsLibraryColumnShow18\nmaybe\nPrefsLibraryColumnShow17\ntrue\n", 0), 0u);
    const std::string column17 = "\nPrefsLibraryColumnShow17\n";
    // The second search starts one character after the first hit, so finding nothing means the key
    // occurs once. The newlines around the key make it match a whole line only.
    EXPECT_EQ(saved.find(column17, saved.find(column17) + 1), std::string::npos)
        << "updated in place, not repeated";
}

TEST_F(ModPrefsTest, AnEmptyStoreGivesTheDefaultLayout) {
    ASSERT_TRUE(openAndLoad(""));
    EXPECT_FALSE(ModPrefs::PrefsCompletedSetupAssistant);
    // Elements 1 to 4 are the left side of decks 1 to 4 and elements 5 to 8 the right side. Deck 2
    // on the right is therefore element 4 + 2 = 6, and deck 4 is element 4 + 4 = 8. Element 0
    // stands for no deck.
    const std::array<bool, 9> crossfader{false, true, false, true, false, false, true, false, true};
    EXPECT_EQ(ModPrefs::PrefsCrossfaderChannelActive, crossfader) << "decks 1 and 3 left, 2 and 4 right";
    EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceMinimised,
              QList<bool>({false, false, false, true, false, false}));
    EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceHidden, QList<bool>(6, false));
    // Positions 1 to 8 hold the eight columns named in the message, by ID and not by position:
    // artist, for example, is ID 15 in position 4. The nine entries of -1 are positions with no
    // column and bring the list to 18.
    const QList<int> order{0, 1, 2, 3, 15, 5, 4, 10, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnOrderIDs, order)
        << "playlist index, protection, name, time, artist, album, genre, BPM";
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnShow.size(), 18);
    EXPECT_EQ(ModPrefs::PrefsLibraryColumnWidth[13], 78);
    EXPECT_DOUBLE_EQ(ModPrefs::PrefsStutterOffsetFromActualTrackPosition, 0.15);
}

TEST_F(ModPrefsTest, OutputDevicesDefaultToTheDevicesFound) {
    ASSERT_TRUE(openAndLoad(""));
    using namespace ModOutputs;
    EXPECT_EQ(OutputMode, 1);
    EXPECT_EQ(Mode1StereoOutputDeviceUniqueID, "A");
    EXPECT_EQ(Mode1MasterOutputChannel, 0);
    EXPECT_EQ(Mode1CueOutputChannel, 1);
    EXPECT_EQ(Mode2StereoOutputDeviceUniqueID, "A");
    // Indexed by deck number, with element 0 as filler: decks 1 and 3 go to channel 0, decks 2 and
    // 4 to channel 1.
    EXPECT_EQ(Mode2CDPlayerChannel, (std::array<int, 5>{0, 0, 1, 0, 1}));
    EXPECT_EQ(Mode3MasterOutputDeviceUniqueID, "A");
    EXPECT_EQ(Mode3CueOutputDeviceUniqueID, "B");
    // Each deck has a device of its own here, so odd decks get the default master device A, even
    // decks the default cue device B, and all of them start at channel 0.
    EXPECT_EQ(Mode4CDPlayerOutputDeviceUniqueID, (std::array<QString, 5>{"", "A", "B", "A", "B"}));
    EXPECT_EQ(Mode4CDPlayerOutputChannel, (std::array<int, 5>{0, 0, 0, 0, 0}));
    // Looks for this one window instead of expecting none, because the empty store also lacks a
    // library file and that opens the general preferences.
    EXPECT_FALSE(windows.shown.contains("output preferences"));
}

// Builds the complete dialog expected, so that a comparison covers icon, title, message and button
// at once. Fields not set here keep MessageDialog's own defaults.
MessageDialog caution(const QString& title, const QString& message) {
    MessageDialog dialog;
    dialog.icon = MessageDialog::Icon::Caution;
    dialog.title = title;
    dialog.message = message;
    dialog.actionCaption = QStringLiteral("OK");
    return dialog;
}

// One stored text and the report it should cause. The title also selects the expected message, and
// is not looked at when reported is false.
struct MissingDeviceCase {
    const char* what;
    std::string stored;
    bool reported;
    const char* title;
};

TEST_F(ModPrefsTest, AMissingOutputDeviceOfTheModeInForceIsReportedThenChosenAgain) {
    const QString one =
        "The previously-selected output device is not available.  Please select another output device.";
    const QString several =
        "A previously-selected output device is not available.  Please select another output device.";
    // Only devices used by the mode in force count. In the last row, mode 7 falls back to 1, whose
    // device is not stored and so defaults to A; the missing mode 3 device is then of no interest.
    // In the letter case row, "a" is accepted as device A.
    const MissingDeviceCase cases[] = {
        {"mode 1", "OutputMode\n1\nMode1StereoOutputDeviceUniqueID\nGone\n", true, "Output Device missing"},
        {"mode 2", "OutputMode\n2\nMode2StereoOutputDeviceUniqueID\nGone\n", true, "Output Device missing"},
        {"mode 3 master", "OutputMode\n3\nMode3MasterOutputDeviceUniqueID\nGone\n", true,
         "Output Device(s) missing"},
        {"mode 3 cue", "OutputMode\n3\nMode3CueOutputDeviceUniqueID\nGone\n", true,
         "Output Device(s) missing"},
        {"mode 4 deck 3", "OutputMode\n4\nMode4CDPlayerOutputDevice3UniqueID\nGone\n", true,
         "Output Device(s) missing"},
        {"another mode's device", "OutputMode\n1\nMode3MasterOutputDeviceUniqueID\nGone\n", false, ""},
        {"letter case", "OutputMode\n2\nMode2StereoOutputDeviceUniqueID\na\n", false, ""},
        {"a mode out of range checks mode 1", "OutputMode\n7\nMode3MasterOutputDeviceUniqueID\nGone\n", false,
         ""},
    };
    // Without a library file, loading would show a dialog and a window of its own, and the counts
    // below would no longer be about devices alone.
    library.standardFile = itemOf(folders.dir.write("iTunes Music Library.xml", "<plist/>"));
    for (const MissingDeviceCase& c : cases) {
        // A recorder for each case starts from zero dialogs, so the index and count below refer to
        // this case only.
        ModalRecorder caseRecorder;
        windows.shown.clear();
        int dialogsBeforeWindow = -1;
        // Notes how many dialogs had been shown at the moment the window opens. A result of 1
        // proves the order, 0 would mean the window came first, and -1 that it never opened.
        windows.onOutputPreferences = [&] { dialogsBeforeWindow = caseRecorder.Dialogs().size(); };
        ASSERT_TRUE(openAndLoad(c.stored)) << c.what;
        if (!c.reported) {
            EXPECT_TRUE(caseRecorder.Dialogs().isEmpty()) << c.what;
            EXPECT_TRUE(windows.shown.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(caseRecorder.Dialogs().size(), 1) << c.what;
        // Modes 3 and 4 use more than one device, and their "(s)" title goes with the message that
        // speaks of "a" device instead of "the" device.
        const bool severalDevices = QString::fromLatin1(c.title).contains("(s)");
        EXPECT_EQ(caseRecorder.Dialogs()[0].dialog, caution(c.title, severalDevices ? several : one))
            << c.what;
        EXPECT_EQ(caseRecorder.Dialogs()[0].visibleMessageDialogCount, 1) << c.what;
        EXPECT_EQ(windows.shown, QStringList{"output preferences"}) << c.what;
        EXPECT_EQ(dialogsBeforeWindow, 1) << c.what << ": the message comes first";
    }
}

TEST_F(ModPrefsTest, DevicesStoredUnderAnOlderFormOfTheirIDAreRenamedAndSavedSoWithoutAMessage) {
    library.standardFile = itemOf(folders.dir.write("iTunes Music Library.xml", "<plist/>"));
    // Pairs each older ID with the present one. Neither older ID is in the device list, so without
    // the renaming the one used by mode 4 would be reported as missing.
    devices.renamed = {{"alsa:USB Audio: - (hw:1,0)", "B"}, {"alsa:default #2", "A"}};
    // Mode 4 is in force, yet the device of mode 1 is renamed as well: renaming is not limited to
    // the mode in use, unlike the report of missing devices.
    ASSERT_TRUE(openAndLoad("OutputMode\n4\nMode4CDPlayerOutputDevice2UniqueID\nalsa:USB Audio: - (hw:1,0)\n"
                            "Mode1StereoOutputDeviceUniqueID\nalsa:default #2\n"));
    EXPECT_EQ(ModOutputs::Mode4CDPlayerOutputDeviceUniqueID[2], "B");
    EXPECT_EQ(ModOutputs::Mode1StereoOutputDeviceUniqueID, "A");
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_TRUE(windows.shown.isEmpty());
    const std::string saved = saveAll();
    EXPECT_NE(saved.find("Mode4CDPlayerOutputDevice2UniqueID\nB\n"), std::string::npos);
    EXPECT_EQ(saved.find("hw:1,0"), std::string::npos);
}

TEST_F(ModPrefsTest, TheOutputWindowsChoicesAreKept) {
    library.standardFile = itemOf(folders.dir.write("iTunes Music Library.xml", "<plist/>"));
    // Plays the user choosing device B while the window is open in the middle of loading. The rest
    // of the load must not overwrite that choice with the stored ID or the default.
    windows.onOutputPreferences = [] { ModOutputs::Mode1StereoOutputDeviceUniqueID = "B"; };
    ASSERT_TRUE(openAndLoad("Mode1StereoOutputDeviceUniqueID\nGone\n"));
    EXPECT_EQ(ModOutputs::Mode1StereoOutputDeviceUniqueID, "B");
    EXPECT_NE(saveAll().find("Mode1StereoOutputDeviceUniqueID\nB\n"), std::string::npos);
}

// The fake library has no standard file and the store names none, while the output devices take
// valid defaults. The single dialog can therefore only concern the library.
TEST_F(ModPrefsTest, AMissingLibraryFileIsReportedOnceThenChosenAgain) {
    ASSERT_TRUE(openAndLoad(""));
    ASSERT_EQ(recorder.Dialogs().size(), 1);
    EXPECT_EQ(recorder.Dialogs()[0].dialog,
              caution("",
                      "Your iTunes XML Library file could not be found.  Please locate an iTunes XML Library "
                      "file to continue."));
    EXPECT_EQ(windows.shown, QStringList{"general preferences, iTunes pane"});
}

struct RangeCase {
    const char* key;
    const char* stored;
    int expected;
    // A function and not a value, because it must read the variable after the case has been
    // loaded, not when the table is built.
    std::function<int()> loaded;
};

// Values a reader could index out of bounds with fall back to their default at load;
// the ends of each range are kept.
TEST_F(ModPrefsTest, ValuesOutOfRangeFallBackToTheirDefault) {
    using namespace ModPrefs;
    using namespace ModOutputs;
    // Makes 0 and 1 the valid screen numbers, so a stored 2 is the first one out of range.
    screens = 2;
    // Mode 3 sends a stereo pair to each device, so the highest first channel is the channel count
    // less 2. On B that is 4 - 2 = 2, and a stored 3 falls back to 0; on A it is 0, so even 1 is
    // refused.
    devices.devices = {{"A", 2}, {"B", 4}};
    // A refused value becomes the default, not the nearest end of the range: a sample count of 26
    // gives 5, not 25. The equaliser settings accept certain steps only, so a gain of 7 is refused
    // although it lies between the valid 6 and 12. For a column position, -1 is valid and means no
    // column, while 0 is refused.
    const RangeCase cases[] = {
        {"PrefsSelectedTab", "9", 0, [] { return PrefsSelectedTab; }},
        {"PrefsSelectedTab", "-1", 0, [] { return PrefsSelectedTab; }},
        {"PrefsSelectedTab", "8", 8, [] { return PrefsSelectedTab; }},
        {"PrefsDisplayFontSizeSongLoadMenus", "8", 11, [] { return PrefsDisplayFontSizeSongLoadMenus; }},
        {"PrefsDisplayFontSizeSongLoadMenus", "14", 14, [] { return PrefsDisplayFontSizeSongLoadMenus; }},
        {"PrefsDisplayFontSizeSongLibrary", "15", 11, [] { return PrefsDisplayFontSizeSongLibrary; }},
        {"PrefsDisplayFontSizeSongLibrary", "9", 9, [] { return PrefsDisplayFontSizeSongLibrary; }},
        {"PrefsDisplayInterfaceDefaultsPlayMode", "4", 0,
         [] { return PrefsDisplayInterfaceDefaultsPlayMode; }},
        {"PrefsDisplayInterfaceDefaultsPlayMode", "3", 3,
         [] { return PrefsDisplayInterfaceDefaultsPlayMode; }},
        {"PrefsDisplayInterfaceDefaultsTimeMode", "-1", 1,
         [] { return PrefsDisplayInterfaceDefaultsTimeMode; }},
        {"PrefsDisplayInterfaceDefaultsTimeMode", "0", 0,
         [] { return PrefsDisplayInterfaceDefaultsTimeMode; }},
        {"PrefsAutoGainImportSampleCount", "4", 5, [] { return PrefsAutoGainImportSampleCount; }},
        {"PrefsAutoGainImportSampleCount", "26", 5, [] { return PrefsAutoGainImportSampleCount; }},
        {"PrefsAutoGainImportSampleCount", "25", 25, [] { return PrefsAutoGainImportSampleCount; }},
        {"PrefsStartPointImportSampleCount", "0", 3, [] { return PrefsStartPointImportSampleCount; }},
        {"PrefsStartPointImportSampleCount", "11", 3, [] { return PrefsStartPointImportSampleCount; }},
        {"PrefsStartPointImportSampleCount", "10", 10, [] { return PrefsStartPointImportSampleCount; }},
        {"PrefsBPMRealisticMinimum", "-1", 80, [] { return PrefsBPMRealisticMinimum; }},
        {"PrefsBPMRealisticMinimum", "0", 0, [] { return PrefsBPMRealisticMinimum; }},
        {"PrefsBPMRealisticMaximum", "1000", 180, [] { return PrefsBPMRealisticMaximum; }},
        {"PrefsBPMRealisticMaximum", "999", 999, [] { return PrefsBPMRealisticMaximum; }},
        {"PrefsPitchLockPitchLockQuality", "0", 2, [] { return PrefsPitchLockPitchLockQuality; }},
        {"PrefsPitchLockPitchLockQuality", "6", 2, [] { return PrefsPitchLockPitchLockQuality; }},
        {"PrefsPitchLockPitchLockQuality", "5", 5, [] { return PrefsPitchLockPitchLockQuality; }},
        {"PrefsEQHiRangeAttenuation", "-10", -20, [] { return PrefsEQHiRangeAttenuation; }},
        {"PrefsEQMidRangeAttenuation", "0", -20, [] { return PrefsEQMidRangeAttenuation; }},
        {"PrefsEQLowRangeAttenuation", "-3", -3, [] { return PrefsEQLowRangeAttenuation; }},
        {"PrefsEQHiRangeGain", "7", 6, [] { return PrefsEQHiRangeGain; }},
        {"PrefsEQMidRangeGain", "-6", 6, [] { return PrefsEQMidRangeGain; }},
        {"PrefsEQLowRangeGain", "12", 12, [] { return PrefsEQLowRangeGain; }},
        {"PrefsDisplayPreferredScreen", "2", 0, [] { return PrefsDisplayPreferredScreen; }},
        {"PrefsDisplayPreferredScreen", "-1", 0, [] { return PrefsDisplayPreferredScreen; }},
        {"PrefsDisplayPreferredScreen", "1", 1, [] { return PrefsDisplayPreferredScreen; }},
        {"PrefsLibraryColumnOrderIDs3", "18", 3, [] { return PrefsLibraryColumnOrderIDs[3]; }},
        {"PrefsLibraryColumnOrderIDs3", "0", 3, [] { return PrefsLibraryColumnOrderIDs[3]; }},
        {"PrefsLibraryColumnOrderIDs3", "-2", 3, [] { return PrefsLibraryColumnOrderIDs[3]; }},
        {"PrefsLibraryColumnOrderIDs3", "-1", -1, [] { return PrefsLibraryColumnOrderIDs[3]; }},
        {"PrefsLibraryColumnOrderIDs9", "17", 17, [] { return PrefsLibraryColumnOrderIDs[9]; }},
        {"OutputMode", "0", 1, [] { return OutputMode; }},
        {"OutputMode", "7", 1, [] { return OutputMode; }},
        {"OutputMode", "4", 4, [] { return OutputMode; }},
        {"Mode1MasterOutputChannel", "-1", 0, [] { return Mode1MasterOutputChannel; }},
        {"Mode1CueOutputChannel", "2", 1, [] { return Mode1CueOutputChannel; }}, // device A has channels 0-1
        {"Mode2CDPlayerChannel4", "5", 1, [] { return Mode2CDPlayerChannel[4]; }},
        {"Mode3MasterOutputChannel", "1", 0, [] { return Mode3MasterOutputChannel; }}, // no pair 1+2 on A
        {"Mode3CueOutputChannel", "2", 2, [] { return Mode3CueOutputChannel; }},       // pair 2+3 on B
        {"Mode3CueOutputChannel", "3", 0, [] { return Mode3CueOutputChannel; }},
        {"Mode4CDPlayerOutputChannel2", "-2", 0, [] { return Mode4CDPlayerOutputChannel[2]; }},
    };
    for (const RangeCase& c : cases) {
        // Each store holds just the one key, so every other setting the check depends on, such as
        // the device whose channels are counted, has its default.
        ASSERT_TRUE(openAndLoad(std::string(c.key) + "\n" + c.stored + "\n"));
        EXPECT_EQ(c.loaded(), c.expected) << c.key << " stored as " << c.stored;
    }
}

// Gone is not among the devices, so there is no channel count to measure 6 against and the stored
// number stays. With the four-channel device B of the range test, a 3 was already too high.
TEST_F(ModPrefsTest, ChannelsOfAMissingDeviceAreLeftForTheUserToChoose) {
    devices.devices = {{"A", 2}};
    ASSERT_TRUE(openAndLoad("Mode3CueOutputDeviceUniqueID\nGone\nMode3CueOutputChannel\n6\n"));
    EXPECT_EQ(ModOutputs::Mode3CueOutputChannel, 6);
}

// Builds one key and value in the store's two-line layout, for use both as input and as text to
// look for in a save.
std::string entry(const char* key, const QString& value) {
    return std::string(key) + "\n" + value.toStdString() + "\n";
}

// Gives the form in which a file reference is stored: the UTF-8 bytes of the absolute path as
// upper-case hexadecimal, so "/a" becomes "2F61". The result is plain ASCII, which makes the
// Latin-1 conversion exact.
QString recordText(const std::filesystem::path& file) {
    return QString::fromLatin1(itemOf(file).AbsolutePath().toUtf8().toHex().toUpper());
}

TEST_F(ModPrefsTest, AniTunesDatabaseThatCannotBeOpenedEndsLoading) {
    library.databaseOpens = false;
    // Both variables are given values that differ from the stored ones, and 99 differs from the
    // default gain of 6 too. If loading touched either of them, the checks below would see it.
    ModPrefs::PrefsSongLibraryiTunesUpdateLaunch = true;
    ModPrefs::PrefsEQHiRangeGain = 99;
    EXPECT_FALSE(openAndLoad("PrefsSongLibraryiTunesUpdateLaunch\nfalse\nPrefsEQHiRangeGain\n3\n"));
    EXPECT_FALSE(ModPrefs::PrefsLoaded);
    EXPECT_TRUE(ModPrefs::PrefsSongLibraryiTunesUpdateLaunch) << "no key of the group is read";
    EXPECT_EQ(ModPrefs::PrefsEQHiRangeGain, 99) << "the groups after it are not loaded";
    // A library file is missing here too, but loading ends before the user would be asked for one.
    EXPECT_TRUE(windows.shown.isEmpty());
}

TEST_F(ModPrefsTest, TheLegacyLibraryPathIsReadOnceAndReplacedByAReference) {
    const auto file = folders.dir.write("Music/iTunes/iTunes Music Library.xml", "<plist/>");
    ASSERT_TRUE(
        openAndLoad(entry("PrefsSongLibraryiTunesLibraryFile", QString::fromStdString(file.string()))));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, itemOf(file));
    EXPECT_EQ(library.libraryFile, itemOf(file));
    // The stored path led straight to the file, so no search for a library was needed.
    EXPECT_EQ(library.searched, 0);
    // The fallback "gone" comes back only when the key is absent, which shows that loading itself
    // removed the old key, before anything was saved.
    EXPECT_EQ(EasyPrefs::GetPrefString("PrefsSongLibraryiTunesLibraryFile", "gone"), "gone");
    const std::string saved = saveAll();
    EXPECT_NE(saved.find(entry("PrefsSongLibraryiTunesLibraryFolderItem", recordText(file))),
              std::string::npos);
    EXPECT_EQ(saved.find("PrefsSongLibraryiTunesLibraryFile\n"), std::string::npos);
}

// The extension is compared without regard to case, and a folder is refused even when its name
// ends in .xml. A refused entry gives way to the standard file without asking the user.
TEST_F(ModPrefsTest, AStoredLibraryFileMustBeAnXmlFile) {
    const auto standard = folders.dir.write("Music/iTunes/iTunes Music Library.xml", "<plist/>");
    library.standardFile = itemOf(standard);
    const auto upperCase = folders.dir.write("Elsewhere/Library.XML", "<plist/>");
    const auto text = folders.dir.write("Elsewhere/Library.txt", "<plist/>");
    const auto folder = folders.dir.path() / "Elsewhere" / "Folder.xml";
    std::filesystem::create_directories(folder);
    const std::pair<std::filesystem::path, std::filesystem::path> cases[] = {
        {upperCase, upperCase},
        {text, standard},
        {folder, standard},
    };
    for (const auto& [stored, expected] : cases) {
        ASSERT_TRUE(openAndLoad(entry("PrefsSongLibraryiTunesLibraryFolderItem", recordText(stored))));
        EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, itemOf(expected)) << stored;
        EXPECT_EQ(library.libraryFile, itemOf(expected)) << stored;
    }
    EXPECT_TRUE(windows.shown.isEmpty());
}

TEST_F(ModPrefsTest, WithNoLibraryFileAnywhereTheUserIsAskedForOne) {
    // The reference is well formed but names a file that was never created, and the fake has no
    // standard file either. That leads through one search to the window; nothing is chosen there,
    // so the item stays nil.
    ASSERT_TRUE(openAndLoad(
        entry("PrefsSongLibraryiTunesLibraryFolderItem", recordText(folders.dir.path() / "gone.xml"))));
    EXPECT_TRUE(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem.IsNil());
    EXPECT_EQ(library.searched, 1);
    EXPECT_EQ(windows.shown, QStringList{"general preferences, iTunes pane"});
    EXPECT_TRUE(ModPrefs::PrefsLoaded) << "loading goes on";
}

TEST_F(ModPrefsTest, ALibraryFileMovedWhileRunningDoesNotStopTheSave) {
    const auto file = folders.dir.write("Music/iTunes/iTunes Music Library.xml", "<plist/>");
    ASSERT_TRUE(openAndLoad(entry("PrefsSongLibraryiTunesLibraryFolderItem", recordText(file))));
    // Moves the file after loading, so the reference in memory points to nothing when the save
    // runs. Saving must write the path it knows and not give up on this group or those after it.
    std::filesystem::rename(file, folders.dir.path() / "moved.xml");
    ModPrefs::PrefsEQLowRangeGain = 12;
    const std::string saved = saveAll();
    EXPECT_NE(saved.find(entry("PrefsSongLibraryiTunesLibraryFolderItem", recordText(file))),
              std::string::npos)
        << "the reference stays for the file's return";
    EXPECT_NE(saved.find("PrefsEQLowRangeGain\n12\n"), std::string::npos) << "the groups after it are saved";
}

TEST_F(ModPrefsTest, ControllerOptionsKeepTheirValuesUnderTheirOwnKeys) {
    FakeCheckboxOption lights(platform::FourCC("abcd"), "Lights", true);
    controllers.options = {&lights};
    // The stored key belongs to a controller that is not among the options, so it stands for one
    // that is not loaded at present.
    ASSERT_TRUE(openAndLoad("PrefsControllers_wxyz_Other\n1\n"));
    // The key joins a fixed prefix, the four-character code and the option's name with
    // underscores, so changing a code or a name would lose the value stored under the old key.
    EXPECT_EQ(lights.key, "PrefsControllers_abcd_Lights");
    EXPECT_TRUE(lights.CurrentValue) << "a missing key gives the option's default";
    lights.CurrentValue = false;
    const std::string saved = saveAll();
    EXPECT_EQ(saved.rfind("PrefsControllers_wxyz_Other\n1\n", 0), 0u)
        << "options of unloaded controllers stay";
    // The text searched for runs on into the next key, which also pins the controller options
    // directly before the equaliser group.
    EXPECT_NE(saved.find("PrefsControllers_abcd_Lights\nfalse\nPrefsEQHiRangeAttenuation"),
              std::string::npos);
}

TEST_F(ModPrefsTest, AGroupThatFailsToSaveLeavesTheOthersSaved) {
    ThrowingOption faulty;
    controllers.options = {&faulty};
    ASSERT_TRUE(openAndLoad(""));
    ModPrefs::PrefsEQMidRangeGain = 9;
    // Calls the save directly because saveAll would count the expected false as a test failure.
    EXPECT_FALSE(ModPrefs::SavePrefsGroups());
    // The equaliser group is written after the controller options, so finding the 9 shows that
    // saving went on past the group that failed.
    EXPECT_NE(folders.written().find("PrefsEQMidRangeGain\n9\n"), std::string::npos);
}

// Redirects the folders through the environment, which the whole process shares. The old values
// are noted before they are overwritten and put back afterwards; otherwise later tests would go on
// using this fixture's temporary directory.
class PrefsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.path() / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
    testsupport::TempDir dir;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(PrefsFolderTest, TheProgramsFoldersAreCreatedWhenMissing) {
    QString error;
    EXPECT_EQ(ModPrefs::GetQuendalv3PrefsFolder(&error), itemOf(dir.path() / "config" / "Quendal"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "config" / "Quendal"));
    // The older preferences folder is the configuration directory itself, not a subfolder of it.
    EXPECT_EQ(ModPrefs::GetQuendalv2PrefsFolder(), itemOf(dir.path() / "config"));
    EXPECT_EQ(ModPrefs::GetQuendalApplicationSupportFolder(&error), itemOf(dir.path() / "data" / "Quendal"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data" / "Quendal"));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(PrefsFolderTest, AFileWhereAFolderShouldBeIsReported) {
    // Files now occupy both folder names, so neither folder can be created there.
    dir.write("config/Quendal", "not a folder");
    dir.write("data/Quendal", "not a folder");
    // Both functions have the same signature, so the list holds function pointers and one set of
    // checks serves both.
    for (const auto& folder :
         {ModPrefs::GetQuendalv3PrefsFolder, ModPrefs::GetQuendalApplicationSupportFolder}) {
        QString error;
        EXPECT_TRUE(folder(&error).IsNil());
        EXPECT_TRUE(error.contains("is not a folder")) << error.toStdString();
    }
    // The file in the way must survive with its content: reporting the problem does not include
    // replacing the file with a folder.
    EXPECT_EQ(readBytes(dir.path() / "config" / "Quendal"), "not a folder");
}

} // namespace
