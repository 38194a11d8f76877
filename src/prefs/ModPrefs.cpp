/*
 * Describes the preferences as groups of bindings, each tying a text key to the address of a field
 * in the one Store, with a default and for some a rule on accepted values. A group's load and save
 * routines build the same list and hand it to PrefBindings, so key and field cannot differ between
 * the two directions. LoadPrefs and SavePrefsGroups run the groups in a fixed order;
 * WritePrefsFile then has EasyPrefs replace the file. SetNeighbours has to come before loading,
 * because the library column group takes its keys and defaults from there.
 */
#include "prefs/ModPrefs.h"

#include "core/App.h"
#include "core/ModLogging.h"
#include "core/SystemConsole.h"
#include "fourcc/FourCC.h"
#include "prefs/EasyPrefs.h"
#include "prefs/PrefBinding.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <exception>

namespace ModPrefs {

PrefsStore Store;

// Assigns into the existing object instead of making another, so the references declared in the
// header stay bound. The neighbours are not part of the store and keep their setting.
void ResetStoreForTest() {
    Store = PrefsStore();
}

namespace {

using PrefBindings::InRange;
using PrefBindings::OneOf;

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
PrefsNeighbours& neighbours() {
    static PrefsNeighbours instance;
    return instance;
}

// Sizes both per-device lists at six elements, 0 unused, and numbers their keys 1 to 5.
constexpr int RackDeviceCount = 5;

// The values the general preferences window offers: a stored value outside them
// (a damaged or hand-edited file) could index its menus and sliders out of bounds.
const auto FontSizes = InRange(9, 14);
const auto DeckModes = InRange(0, 3); // a deck's play mode or time display mode
// Sets of steps, not ranges: -10 lies between two of the attenuations but is not one of them.
const auto EQAttenuations = OneOf({-20, -18, -15, -12, -9, -6, -3});
const auto EQGains = OneOf({3, 6, 9, 12});
const auto BPMs = InRange(0, 999);

// The defaults here apply when a key is missing and differ from the store's initial values: the
// font sizes are 0 before loading and 11 after a first load. The key texts are what the file
// holds, so a renamed key no longer finds the value a user has saved.
PrefGroup generalGroup() {
    return {
        IntPref{"PrefsSelectedTab", &PrefsSelectedTab, 0, InRange(0, 8)},
        IntPref{"PrefsDisplayFontSizeSongLoadMenus", &PrefsDisplayFontSizeSongLoadMenus, 11, FontSizes},
        IntPref{"PrefsDisplayFontSizeSongLibrary", &PrefsDisplayFontSizeSongLibrary, 11, FontSizes},
        IntPref{"PrefsDisplayInterfaceDefaultsPlayMode", &PrefsDisplayInterfaceDefaultsPlayMode, 0,
                DeckModes},
        IntPref{"PrefsDisplayInterfaceDefaultsTimeMode", &PrefsDisplayInterfaceDefaultsTimeMode, 1,
                DeckModes},
        BoolPref{"PrefsDisplayInterfaceDefaultsPitchLockOn", &PrefsDisplayInterfaceDefaultsPitchLockOn, true},
        BoolPref{"PrefsAutoGainUseAutoGain", &PrefsAutoGainUseAutoGain, true},
        BoolPref{"PrefsAutoGainCalcOnLoad", &PrefsAutoGainCalcOnLoad, true},
        IntPref{"PrefsAutoGainImportSampleCount", &PrefsAutoGainImportSampleCount, 5, InRange(5, 25)},
        BoolPref{"PrefsStartPointUseStartPoint", &PrefsStartPointUseStartPoint, true},
        BoolPref{"PrefsStartPointCalcOnLoad", &PrefsStartPointCalcOnLoad, true},
        IntPref{"PrefsStartPointImportSampleCount", &PrefsStartPointImportSampleCount, 3, InRange(1, 10)},
        BoolPref{"PrefsBPMCalcOnLoad", &PrefsBPMCalcOnLoad, true},
        DoublePref{"PrefsBPMFractionOfSongToUse", &PrefsBPMFractionOfSongToUse, 100.0},
        BoolPref{"PrefsBPMKeepWithinRange", &PrefsBPMKeepWithinRange, true},
        IntPref{"PrefsBPMRealisticMinimum", &PrefsBPMRealisticMinimum, 80, BPMs},
        IntPref{"PrefsBPMRealisticMaximum", &PrefsBPMRealisticMaximum, 180, BPMs},
        BoolPref{"PrefsBPMStopBPMCalculationOnInitialEstimate", &PrefsBPMStopBPMCalculationOnInitialEstimate,
                 true},
        BoolPref{"PrefsControllersRequireCmdClickForFadersToJump",
                 &PrefsControllersRequireCmdClickForFadersToJump, false},
        IntPref{"PrefsControllersHDJCJogWheelSensitivity", &PrefsControllersHDJCJogWheelSensitivity, 3},
        IntPref{"PrefsControllersDAC3JogWheelSensitivity", &PrefsControllersDAC3JogWheelSensitivity, 3},
        BoolPref{"PrefsControllersDAC3UsePrecisePitchAndBPM", &PrefsControllersDAC3UsePrecisePitchAndBPM,
                 false},
        DoublePref{"PrefsStutterOffsetFromActualTrackPosition", &PrefsStutterOffsetFromActualTrackPosition,
                   0.15},
        DoublePref{"PrefsStutterLengthOfStutterLoop", &PrefsStutterLengthOfStutterLoop, 0.25},
    };
}

// The neighbours' function, when set, takes precedence over Qt's own screen list, so the count can
// be supplied without a QGuiApplication.
int screenCount() {
    const auto& count = neighbours().screenCount;
    return count ? count() : static_cast<int>(QGuiApplication::screens().size());
}

// Both lists are resized before any element's address is taken, since a later resize could move
// the elements and leave the bindings pointing at freed memory. Resizing to the size they already
// have keeps the values, which is why saving can build the group too. The library height has to
// stay first: LoadPrefsDisplay loads the front element on its own.
PrefGroup displayGroup() {
    PrefsDisplayRackDeviceMinimised.resize(RackDeviceCount + 1);
    PrefsDisplayRackDeviceHidden.resize(RackDeviceCount + 1);
    PrefGroup group{IntPref{"PrefsDisplayRackDeviceLibrary1MaximisedHeight",
                            &PrefsDisplayRackDeviceLibrary1MaximisedHeight, 209}};
    for (int device = 1; device <= RackDeviceCount; ++device) {
        // Only the deck pair of decks 3-4 starts minimised.
        group.push_back(BoolPref{QStringLiteral("PrefsDisplayRackDeviceMinimised%1").arg(device),
                                 &PrefsDisplayRackDeviceMinimised[device], device == 3});
        group.push_back(BoolPref{QStringLiteral("PrefsDisplayRackDeviceHidden%1").arg(device),
                                 &PrefsDisplayRackDeviceHidden[device], false});
    }
    const PrefGroup rest{
        IntPref{"PrefsDisplayLibrarySplitterPosition", &PrefsDisplayLibrarySplitterPosition, 212},
        // The rack window opens on this screen: one that is gone (or a negative index)
        // would place it nowhere.
        IntPref{"PrefsDisplayPreferredScreen", &PrefsDisplayPreferredScreen, 0,
                InRange(0, screenCount() - 1)},
        IntPref{"PrefsDisplayPreviousRackXPosition", &PrefsDisplayPreviousRackXPosition, 0},
        IntPref{"PrefsDisplayPreviousRackYPosition", &PrefsDisplayPreviousRackYPosition, 0},
        IntPref{"PrefsDisplayPreviousRackWidth", &PrefsDisplayPreviousRackWidth, -1},
        IntPref{"PrefsDisplayPreviousRackHeight", &PrefsDisplayPreviousRackHeight, -1},
        BoolPref{"PrefsDisplayFullScreen", &PrefsDisplayFullScreen, false},
        BoolPref{"PrefsDisplayMaximised", &PrefsDisplayMaximised, false},
    };
    group.insert(group.end(), rest.begin(), rest.end());
    return group;
}

// Without a column table the count is 0: the lists shrink to their unused element 0 and the group
// holds just the two sort preferences. With a table of 12 columns each list has 13 elements and
// the group 3 * 12 + 2 = 38 bindings. As in displayGroup, the resizing comes before the addresses
// are taken.
PrefGroup libraryColumnGroup() {
    const LibraryColumnDefaults* columns = neighbours().libraryColumns;
    const int count = columns ? columns->ColumnCount() : 0;
    PrefsLibraryColumnShow.resize(count + 1);
    PrefsLibraryColumnWidth.resize(count + 1);
    PrefsLibraryColumnOrderIDs.resize(count + 1);
    // A position names a column of the table, or none.
    const auto columnOrNone = [count](int column) {
        // With 12 columns, -1 and 1 to 12 pass, while 0 and 13 do not. The count is captured by
        // value because the rule lives on in the returned group after this function has ended.
        return column == -1 || (column >= 1 && column <= count);
    };
    PrefGroup group;
    for (int i = 1; i <= count; ++i) {
        group.push_back(BoolPref{QStringLiteral("PrefsLibraryColumnShow%1").arg(i),
                                 &PrefsLibraryColumnShow[i], columns->ShowByDefault(i)});
        group.push_back(IntPref{QStringLiteral("PrefsLibraryColumnWidth%1").arg(i),
                                &PrefsLibraryColumnWidth[i], columns->DefaultWidth(i)});
        // Here i is a display position, whereas for the two bindings above it is a column number.
        group.push_back(IntPref{QStringLiteral("PrefsLibraryColumnOrderIDs%1").arg(i),
                                &PrefsLibraryColumnOrderIDs[i], columns->DefaultColumnOrderID(i),
                                columnOrNone});
    }
    group.push_back(
        IntPref{"PrefsLibraryColumnOrderByPermanentID", &PrefsLibraryColumnOrderByPermanentID, 0});
    group.push_back(BoolPref{"PrefsLibraryColumnOrderByReversed", &PrefsLibraryColumnOrderByReversed, true});
    return group;
}

// By default each deck is heard on its own side only. For i = 3 the channel is 3, odd and on the
// left, so it starts on; for i = 6 the channel is 2, even and on the right, so it starts on too; i
// = 2 is even on the left and starts off. Elements 1, 3, 6 and 8 are therefore the active ones.
PrefGroup crossfaderGroup() {
    PrefGroup group;
    for (int i = 1; i <= 8; ++i) {
        // Decks 1 and 3 on the left side (1-4), decks 2 and 4 on the right (5-8).
        const int channel = (i - 1) % 4 + 1;
        const bool leftSide = i <= 4;
        group.push_back(BoolPref{QStringLiteral("PrefsCrossfader_%1").arg(i),
                                 &PrefsCrossfaderChannelActive[i], (channel % 2 == 1) == leftSide});
    }
    return group;
}

// Quality starts at 2 on its scale of 1 to 5.
PrefGroup pitchLockGroup() {
    return {
        BoolPref{"PrefsPitchLockUsePitchLock", &PrefsPitchLockUsePitchLock, true},
        IntPref{"PrefsPitchLockPitchLockQuality", &PrefsPitchLockPitchLockQuality, 2, InRange(1, 5)},
    };
}

// Cut and boost are not symmetrical: each of the three bands starts with 20 decibels of cut and 6
// of boost.
PrefGroup eqGroup() {
    return {
        IntPref{"PrefsEQHiRangeAttenuation", &PrefsEQHiRangeAttenuation, -20, EQAttenuations},
        IntPref{"PrefsEQHiRangeGain", &PrefsEQHiRangeGain, 6, EQGains},
        IntPref{"PrefsEQMidRangeAttenuation", &PrefsEQMidRangeAttenuation, -20, EQAttenuations},
        IntPref{"PrefsEQMidRangeGain", &PrefsEQMidRangeGain, 6, EQGains},
        IntPref{"PrefsEQLowRangeAttenuation", &PrefsEQLowRangeAttenuation, -20, EQAttenuations},
        IntPref{"PrefsEQLowRangeGain", &PrefsEQLowRangeGain, 6, EQGains},
    };
}

// A group of its own, so that it can be loaded ahead of the others. A missing key reads as false,
// so a first run counts as not completed.
PrefGroup setupAssistantGroup() {
    return {BoolPref{"PrefsCompletedSetupAssistant", &PrefsCompletedSetupAssistant, false}};
}

// Returns the "Quendal" folder below the given base location, creating it when nothing stands
// there. Each failure goes through one helper that logs the reason, copies it to the caller's
// string if there is one, and returns a nil item.
FolderItem ownFolder(QStandardPaths::StandardLocation base, QString* error) {
    const auto fail = [error](const QString& why) {
        qWarning("%s", qUtf8Printable(why));
        if (error)
            *error = why;
        return FolderItem();
    };
    const QString root = QStandardPaths::writableLocation(base);
    if (root.isEmpty())
        return fail(
            QStringLiteral("The user's %1 folder is unknown.").arg(QStandardPaths::displayName(base)));
    const FolderItem folder = FolderItem(root).TrueChild(QStringLiteral("Quendal"));
    // The result of mkpath is not used; the directory test that follows decides. A plain file of
    // that name skips the creation, fails that test and gets the "is not a folder" message, while
    // a path still absent after the attempt gets the "cannot be created" one.
    if (!folder.Exists())
        QDir().mkpath(folder.AbsolutePath());
    if (folder.IsDirectory())
        return folder;
    if (folder.Exists())
        return fail(QStringLiteral("%1 is not a folder.").arg(folder.AbsolutePath()));
    return fail(QStringLiteral("The folder %1 cannot be created.").arg(folder.AbsolutePath()));
}

} // namespace

// Keeps a copy of the struct, but the column table in it is held by pointer, so that table has to
// outlive every later load or save of the library column group.
void SetNeighbours(const PrefsNeighbours& parts) {
    neighbours() = parts;
}

const PrefsNeighbours& Neighbours() {
    return neighbours();
}

void LoadPrefsGeneral() {
    PrefBindings::Load(generalGroup());
}

void SavePrefsGeneral() {
    PrefBindings::Save(generalGroup());
}

// Builds the group once and loads it in two parts, so that the log shows whether a failure came at
// the library height or after it.
void LoadPrefsDisplay() {
    ModLogging::LogInfoEvent(QStringLiteral("In LoadPrefs Display with numRackDevices = ") +
                             QString::number(RackDeviceCount));
    const PrefGroup group = displayGroup();
    PrefBindings::Load({group.front()});
    ModLogging::LogInfoEvent(QStringLiteral("Loaded LibMaxHeight"));
    PrefBindings::Load({group.begin() + 1, group.end()});
    ModLogging::LogInfoEvent(QStringLiteral("finished LoadPrefs Display"));
}

void SavePrefsDisplay() {
    PrefBindings::Save(displayGroup());
}

// Needs the column table set beforehand; otherwise no per-column key is read.
void LoadPrefsLibraryColumn() {
    PrefBindings::Load(libraryColumnGroup());
}

void SavePrefsLibraryColumn() {
    PrefBindings::Save(libraryColumnGroup());
}

void LoadPrefsCrossfader() {
    PrefBindings::Load(crossfaderGroup());
}

void SavePrefsCrossfader() {
    PrefBindings::Save(crossfaderGroup());
}

void LoadPrefsPitchLock() {
    PrefBindings::Load(pitchLockGroup());
}

void SavePrefsPitchLock() {
    PrefBindings::Save(pitchLockGroup());
}

void LoadPrefsEQ() {
    PrefBindings::Load(eqGroup());
}

void SavePrefsEQ() {
    PrefBindings::Save(eqGroup());
}

void LoadPrefsSetupAssistant() {
    PrefBindings::Load(setupAssistantGroup());
}

void SavePrefsSetupAssistant() {
    PrefBindings::Save(setupAssistantGroup());
}

// The table wants functions returning bool, so each void routine is wrapped in a lambda that runs
// it and then yields true through the comma operator. That leaves LoadPrefsiTunes as the one entry
// able to report failure. An early return keeps the values of the groups already loaded, but
// PrefsLoaded is not set.
bool LoadPrefs() {
    // The setup assistant's group is not among them: start-up loads it much earlier.
    const std::pair<const char*, bool (*)()> groups[] = {
        {"General", [] { return LoadPrefsGeneral(), true; }},
        {"LibraryColumn", [] { return LoadPrefsLibraryColumn(), true; }},
        {"Outputs", [] { return LoadPrefsOutputs(), true; }},
        {"Crossfader", [] { return LoadPrefsCrossfader(), true; }},
        {"Display", [] { return LoadPrefsDisplay(), true; }},
        {"iPods", [] { return LoadPrefsiPods(), true; }},
        {"PitchLock", [] { return LoadPrefsPitchLock(), true; }},
        {"iTunes", LoadPrefsiTunes},
        {"Controllers", [] { return LoadPrefsControllers(), true; }},
        {"EQ", [] { return LoadPrefsEQ(), true; }},
    };
    for (const auto& [name, load] : groups) {
        ModLogging::LogInfoEvent(QStringLiteral("About to LoadPrefs") + QLatin1String(name));
        if (!load())
            return false;
        // A quit asked for while a group had a window up (the output preferences window's
        // close request): nothing further loads, so nothing is saved at quit either.
        if (const App* app = App::Instance(); app != nullptr && app->QuitRequested())
            return false;
        ModLogging::LogInfoEvent(QStringLiteral("Done LoadPrefs") + QLatin1String(name));
    }
    ModLogging::LogInfoEvent(QStringLiteral("Finished loading Prefs"));
    PrefsLoaded = true;
    return true;
}

// Moves values into the EasyPrefs entries only; WritePrefsFile has to follow for them to reach the
// disk. The setup assistant's group is included here, unlike in LoadPrefs.
bool SavePrefsGroups() {
    using Save = void (*)();
    const std::pair<const char*, Save> groups[] = {
        {"SetupAssistant", SavePrefsSetupAssistant},
        {"General", SavePrefsGeneral},
        {"LibraryColumn", SavePrefsLibraryColumn},
        {"Outputs", SavePrefsOutputs},
        {"Crossfader", SavePrefsCrossfader},
        {"Display", SavePrefsDisplay},
        {"iTunes", SavePrefsiTunes},
        {"iPods", SavePrefsiPods},
        {"PitchLock", SavePrefsPitchLock},
        {"Controllers", SavePrefsControllers},
        {"EQ", SavePrefsEQ},
    };
    bool allSaved = true;
    for (const auto& [name, save] : groups) {
        // A failing neighbour (a controller option, say) must not cost the other
        // groups their save, nor the shutdown its file.
        try {
            save();
        } catch (const std::exception& e) {
            // The flag is never set back to true, so one failed group makes the result false
            // however many succeed after it.
            qWarning("Saving the %s preferences failed: %s", name, e.what());
            allSaved = false;
        }
    }
    return allSaved;
}

// Returns nothing, so a caller cannot tell that the write failed; the reason appears on the
// console alone.
void WritePrefsFile() {
    QString error;
    if (!EasyPrefs::WritePrefsFile(&error))
        SystemConsole::WriteLine(QStringLiteral("Unable to write the preferences file: ") + error);
}

// An ID whose four characters are "ABCD" and the option "Speed" give
// "PrefsControllers_ABCD_Speed", which keeps the same option of two controllers apart.
QString ControllerPrefKey(uint32_t controllerUniqueID, const QString& prefName) {
    return QStringLiteral("PrefsControllers_") +
           QString::fromStdString(platform::FourCCToText(controllerUniqueID)) + QLatin1Char('_') + prefName;
}

FolderItem GetQuendalv3PrefsFolder(QString* error) {
    return ownFolder(QStandardPaths::GenericConfigLocation, error);
}

// This is the parent of the "Quendal" folder that GetQuendalv3PrefsFolder returns. It is neither
// created nor checked here, as it serves only as a place to read older settings from.
FolderItem GetQuendalv2PrefsFolder() {
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// Uses the data location, not the configuration one, so song databases and the preferences file
// sit in separate trees.
FolderItem GetQuendalApplicationSupportFolder(QString* error) {
    return ownFolder(QStandardPaths::GenericDataLocation, error);
}

} // namespace ModPrefs
