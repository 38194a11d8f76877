// The library source and controller groups of the preferences model: iTunes, iPods
// and the options of the loaded controllers.
#include "core/ModLogging.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "prefs/PrefBinding.h"
#include "prefs/PrefsDialogs.h"

namespace ModPrefs {

namespace {

// SavePrefsiTunes writes this key and storedLibraryFile reads it back, so both have to go on using
// the same one.
const QString LibraryFolderItemKey = QStringLiteral("PrefsSongLibraryiTunesLibraryFolderItem");
// The library file as an earlier version kept it, an absolute path: read once, then dropped.
const QString LegacyLibraryFileKey = QStringLiteral("PrefsSongLibraryiTunesLibraryFile");

// The settings the iTunes library and the iPods each have, under keys that differ only
// in the source's name ("PrefsSongLibraryiTunesUpdateLaunch", "PrefsSongLibraryiPods...").
struct SourceSettings {
    // Spliced into the middle of each key by keyOf, so changing it makes loading look under other
    // keys and the values already stored are no longer found.
    QString source;
    bool* updateLaunch;
    bool* updateChangedPrompt;
    bool* saveStartPoint;
    bool* saveAutoGain;
    bool* saveBPM;
    bool* savePreciseBPM;
    QString* savePreciseBPMField;
};

// The initialisers follow the member order of SourceSettings. Six of the pointers are bool*, so
// two swapped lines still compile but tie a key to the wrong setting.
const SourceSettings iTunes{"iTunes",
                            &PrefsSongLibraryiTunesUpdateLaunch,
                            &PrefsSongLibraryiTunesUpdateChangedPrompt,
                            &PrefsSongLibraryiTunesSaveStartPoint,
                            &PrefsSongLibraryiTunesSaveAutoGain,
                            &PrefsSongLibraryiTunesSaveBPM,
                            &PrefsSongLibraryiTunesSavePreciseBPM,
                            &PrefsSongLibraryiTunesSavePreciseBPMField};

const SourceSettings iPods{"iPods",
                           &PrefsSongLibraryiPodsUpdateLaunch,
                           &PrefsSongLibraryiPodsUpdateChangedPrompt,
                           &PrefsSongLibraryiPodsSaveStartPoint,
                           &PrefsSongLibraryiPodsSaveAutoGain,
                           &PrefsSongLibraryiPodsSaveBPM,
                           &PrefsSongLibraryiPodsSavePreciseBPM,
                           &PrefsSongLibraryiPodsSavePreciseBPMField};

// Joins prefix, source and name without separators: for iPods, "SaveBPM" gives
// "PrefsSongLibraryiPodsSaveBPM".
QString keyOf(const SourceSettings& settings, const char* name) {
    return QStringLiteral("PrefsSongLibrary") + settings.source + QLatin1String(name);
}

// The group is built anew at each call and holds pointers to the globals, not their values.
// Loading and saving both use this builder, which keeps their keys the same.
PrefGroup launchGroup(const SourceSettings& s) {
    return {
        BoolPref{keyOf(s, "UpdateLaunch"), s.updateLaunch, true},
        BoolPref{keyOf(s, "UpdateChangedPrompt"), s.updateChangedPrompt, false},
    };
}

// Which analysed values are written back to the source, and into which of its fields
// ("comment", "composer" or "grouping") the precise BPM goes.
PrefGroup valueSavingGroup(const SourceSettings& s) {
    return {
        BoolPref{keyOf(s, "SaveStartPoint"), s.saveStartPoint, true},
        BoolPref{keyOf(s, "SaveAutoGain"), s.saveAutoGain, true},
        BoolPref{keyOf(s, "SaveBPM"), s.saveBPM, true},
        BoolPref{keyOf(s, "SavePreciseBPM"), s.savePreciseBPM, true},
        StringPref{keyOf(s, "SavePreciseBPMField"), s.savePreciseBPMField, "comment"},
    };
}

PrefGroup iTunesPersistentIDGroup() {
    return {StringPref{"PrefsSongLibraryiTunesLibraryPersistentID",
                       &PrefsSongLibraryiTunesLibraryPersistentID, ""}};
}

PrefGroup iPodsDetectionGroup() {
    return {
        BoolPref{"PrefsSongLibraryiPodsDetectWhenConnected", &PrefsSongLibraryiPodsDetectWhenConnected, true},
        BoolPref{"PrefsSongLibraryiPodsImportNewiPodsWhenConnected",
                 &PrefsSongLibraryiPodsImportNewiPodsWhenConnected, true},
    };
}

// Gives a nil item unless the text is an absolute path to something that exists. A missing legacy
// key yields an empty string, which fails the first test, so the caller needs no check of its own.
FolderItem fromLegacyPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    const FolderItem item(path);
    return item.Exists() ? item : FolderItem();
}

// The library file from the two stored forms, legacy first; nil when neither holds one.
FolderItem storedLibraryFile() {
    // The path is read before its key is deleted and gets this one chance. Whatever file is
    // settled on afterwards lasts through LibraryFolderItemKey, which SavePrefsiTunes writes.
    const QString legacy = EasyPrefs::GetPrefString(LegacyLibraryFileKey, QString());
    EasyPrefs::DeletePref(LegacyLibraryFileKey);
    // Array order is precedence. Both entries are evaluated here, so the folder item is read even
    // when the legacy path wins.
    const std::pair<FolderItem, const char*> candidates[] = {
        {fromLegacyPath(legacy), " from v2.1 string"},
        {EasyPrefs::GetPrefFolderItem(LibraryFolderItemKey, FolderItem()), " from v2.2 fsref"},
    };
    for (const auto& [item, source] : candidates) {
        if (item.IsNil())
            continue;
        ModLogging::LogInfoEvent(QStringLiteral("actually found ") + item.AbsolutePath() +
                                 QLatin1String(source));
        // An item that exists may still be no library file: a legacy path to "Library.txt" is
        // logged, rejected here, and the loop goes on to the folder item.
        if (isLibraryFile(item))
            return item;
    }
    return {};
}

// Calls one member function on each loaded option, in the order Options() gives them; without
// controllers it does nothing. Loading and saving share this walk and differ in the member pointer
// passed.
void forEachControllerOption(void (ControllerOption::*action)()) {
    if (const LoadedControllers* controllers = Neighbours().controllers) {
        for (ControllerOption* option : controllers->Options())
            (option->*action)();
    }
}

} // namespace

// Judges by kind and name alone and does not open the file: "Library.XML" passes, a folder named
// "Library.xml" does not. The nil test comes first so that the other calls are made on a real
// item.
bool isLibraryFile(const FolderItem& item) {
    return !item.IsNil() && !item.IsDirectory() &&
           item.Name().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

// False means that the library could not be created, and then no preference of the group has been
// loaded. A missing library file is not a failure here: the user is told, shown the iTunes pane if
// there are windows, and the result is still true.
bool LoadPrefsiTunes() {
    iTunesLibrarySource* library = Neighbours().iTunesLibrary;
    if (library && !library->CreateLibrary())
        return false;
    for (const PrefGroup& group : {launchGroup(iTunes), valueSavingGroup(iTunes), iTunesPersistentIDGroup()})
        PrefBindings::Load(group);
    if (!LoadPrefsiTunesLibrary()) {
        PrefsDialogs::ShowiTunesLibraryMissing();
        if (PreferenceWindows* windows = Neighbours().windows)
            windows->ShowGeneralPreferencesOnITunesPaneWithoutCancel();
    }
    return true;
}

// Tries the stored reference first and asks the library to search only when that yields nothing.
// Each path sets the global item, so after the call it matches the result: an item for true, nil
// for false.
bool LoadPrefsiTunesLibrary() {
    iTunesLibrarySource* library = Neighbours().iTunesLibrary;
    const FolderItem stored = storedLibraryFile();
    if (!stored.IsNil()) {
        ModLogging::LogInfoEvent(QStringLiteral("I think this is a valid library file"));
        // The library has to be told about a file found in the preferences. On the search path
        // below it already holds the file, and the copying goes the other way.
        if (library)
            library->SetLibraryFile(stored);
        PrefsSongLibraryiTunesLibraryFolderItem = stored;
        return true;
    }
    ModLogging::LogInfoEvent(
        QStringLiteral("Not yet found a folderitem - try looking for it by asking myiTunesLibrary"));
    // With no library set there is nothing to ask, and the search counts as failed.
    if (library && library->FindLibraryFile()) {
        PrefsSongLibraryiTunesLibraryFolderItem = library->LibraryFile();
        ModLogging::LogInfoEvent(QStringLiteral("found it via myiTunesLibrary"));
        return true;
    }
    // Clears whatever the global held before, so that a failed search does not leave an old item
    // looking like the current library.
    PrefsSongLibraryiTunesLibraryFolderItem = FolderItem();
    ModLogging::LogInfoEvent(QStringLiteral("no, couldn't find an iTunes library at all"));
    return false;
}

void SavePrefsiTunes() {
    // A library file that has gone since it was found keeps the reference stored for it
    // rather than failing the save: it may be back at the next start.
    EasyPrefs::SetPrefFolderItem(LibraryFolderItemKey, PrefsSongLibraryiTunesLibraryFolderItem);
    PrefBindings::Save(launchGroup(iTunes));
    SavePrefsiTunesValueSaving();
    PrefBindings::Save(iTunesPersistentIDGroup());
}

// Separate from SavePrefsiTunes so that the write-back settings can be stored alone, leaving the
// library file, launch and persistent ID keys untouched.
void SavePrefsiTunesValueSaving() {
    PrefBindings::Save(valueSavingGroup(iTunes));
}

// Unlike LoadPrefsiTunes this cannot report failure: it depends on no neighbour.
void LoadPrefsiPods() {
    for (const PrefGroup& group : {launchGroup(iPods), valueSavingGroup(iPods), iPodsDetectionGroup()})
        PrefBindings::Load(group);
}

// Covers the same three groups as LoadPrefsiPods; a group added to one has to be added to the
// other.
void SavePrefsiPods() {
    PrefBindings::Save(launchGroup(iPods));
    SavePrefsiPodsValueSaving();
    PrefBindings::Save(iPodsDetectionGroup());
}

void SavePrefsiPodsValueSaving() {
    PrefBindings::Save(valueSavingGroup(iPods));
}

// The options read their own values, so no PrefGroup is involved. Controllers have to be loaded
// before this call, since options absent now are not visited.
void LoadPrefsControllers() {
    forEachControllerOption(&ControllerOption::LoadValueFromPrefsFile);
}

void SavePrefsControllers() {
    forEachControllerOption(&ControllerOption::SaveValueToPrefsFile);
}

} // namespace ModPrefs
