#pragma once
// The preferences model: every preference in one object (the store), each reached by a
// name of its own, grouped, with a load and a save routine per group that move the values
// between the store and the preferences file (EasyPrefs). The rest of the program reads
// the names; the preferences windows and the setup assistant write them. Output settings
// live in ModOutputs and controller options in their option objects, but are loaded and
// saved here.
//
// Arrays count from 1 and leave element 0 empty. Everything runs on the main thread.
#include "core/FolderItem.h"
#include "prefs/PrefsNeighbours.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace ModPrefs {

// Every preference, with its value before loading, in one object: the store.
struct PrefsStore {
    // --- General ---------------------------------------------------------------------
    int PrefsSelectedTab = 0;                  // pane 0-8 of the general preferences window
    int PrefsDisplayFontSizeSongLoadMenus = 0; // pixels, 9-14
    int PrefsDisplayFontSizeSongLibrary = 0;   // pixels, 9-14
    int PrefsDisplayInterfaceDefaultsPlayMode = 0;
    int PrefsDisplayInterfaceDefaultsTimeMode = 0;
    bool PrefsDisplayInterfaceDefaultsPitchLockOn = false;
    bool PrefsAutoGainUseAutoGain = false;
    bool PrefsAutoGainCalcOnLoad = false;
    int PrefsAutoGainImportSampleCount = 0; // one-second samples, 5-25
    bool PrefsStartPointUseStartPoint = false;
    bool PrefsStartPointCalcOnLoad = false;
    int PrefsStartPointImportSampleCount = 0; // seconds, 1-10
    bool PrefsBPMCalcOnLoad = false;
    double PrefsBPMFractionOfSongToUse = 0; // percent of the track
    bool PrefsBPMKeepWithinRange = false;
    int PrefsBPMRealisticMinimum = 0; // beats per minute, 0-999
    int PrefsBPMRealisticMaximum = 0; // beats per minute, 0-999
    bool PrefsBPMStopBPMCalculationOnInitialEstimate = false;
    bool PrefsControllersRequireCmdClickForFadersToJump = false;
    int PrefsControllersHDJCJogWheelSensitivity = 0;
    int PrefsControllersDAC3JogWheelSensitivity = 0;
    bool PrefsControllersDAC3UsePrecisePitchAndBPM = false;
    double PrefsStutterOffsetFromActualTrackPosition = 0; // seconds
    double PrefsStutterLengthOfStutterLoop = 0;           // seconds

    // --- Display: rack devices 1-5 (deck pair 1-2, library, deck pair 3-4, mixer, crossfader)
    int PrefsDisplayRackDeviceLibrary1MaximisedHeight = 0; // pixels
    QList<bool> PrefsDisplayRackDeviceMinimised = QList<bool>(1);
    QList<bool> PrefsDisplayRackDeviceHidden = QList<bool>(1);
    int PrefsDisplayLibrarySplitterPosition = 0;
    int PrefsDisplayPreferredScreen = 0; // 0 = first screen
    int PrefsDisplayPreviousRackXPosition = 0;
    int PrefsDisplayPreviousRackYPosition = 0;
    int PrefsDisplayPreviousRackWidth = 0;  // -1 = none stored yet
    int PrefsDisplayPreviousRackHeight = 0; // -1 = none stored yet
    bool PrefsDisplayFullScreen = false;
    // The rack was maximised: the previous rack values are its placement from before.
    bool PrefsDisplayMaximised = false;

    // --- LibraryColumn: one element per library column --------------------------------
    QList<bool> PrefsLibraryColumnShow;
    QList<int> PrefsLibraryColumnWidth; // pixels
    // Element p: the column shown at display position p, -1 for none.
    QList<int> PrefsLibraryColumnOrderIDs;
    int PrefsLibraryColumnOrderByPermanentID = 0;
    bool PrefsLibraryColumnOrderByReversed = false;

    // --- Crossfader: 1-4 mixer channel 1-4 on the left side, 5-8 on the right --------
    std::array<bool, 9> PrefsCrossfaderChannelActive{};

    // --- PitchLock --------------------------------------------------------------------
    bool PrefsPitchLockUsePitchLock = false;
    int PrefsPitchLockPitchLockQuality = 0; // 1 minimum to 5 maximum

    // --- EQ: decibels at a knob's full cut and full boost -------------------------------
    int PrefsEQHiRangeAttenuation = 0;
    int PrefsEQHiRangeGain = 0;
    int PrefsEQMidRangeAttenuation = 0;
    int PrefsEQMidRangeGain = 0;
    int PrefsEQLowRangeAttenuation = 0;
    int PrefsEQLowRangeGain = 0;

    // --- SetupAssistant -----------------------------------------------------------------
    bool PrefsCompletedSetupAssistant = false;

    // --- iTunes -------------------------------------------------------------------------
    bool PrefsSongLibraryiTunesUpdateLaunch = false;
    bool PrefsSongLibraryiTunesUpdateChangedPrompt = false;
    bool PrefsSongLibraryiTunesSaveStartPoint = false;
    bool PrefsSongLibraryiTunesSaveAutoGain = false;
    bool PrefsSongLibraryiTunesSaveBPM = false;
    bool PrefsSongLibraryiTunesSavePreciseBPM = false;
    QString PrefsSongLibraryiTunesSavePreciseBPMField;
    QString PrefsSongLibraryiTunesLibraryPersistentID;
    FolderItem PrefsSongLibraryiTunesLibraryFolderItem; // nil: none

    // --- iPods --------------------------------------------------------------------------
    bool PrefsSongLibraryiPodsUpdateLaunch = false;
    bool PrefsSongLibraryiPodsUpdateChangedPrompt = false;
    bool PrefsSongLibraryiPodsSaveStartPoint = false;
    bool PrefsSongLibraryiPodsSaveAutoGain = false;
    bool PrefsSongLibraryiPodsSaveBPM = false;
    bool PrefsSongLibraryiPodsSavePreciseBPM = false;
    QString PrefsSongLibraryiPodsSavePreciseBPMField;
    bool PrefsSongLibraryiPodsDetectWhenConnected = false;
    bool PrefsSongLibraryiPodsImportNewiPodsWhenConnected = false;

    // Set by LoadPrefs once every group has loaded.
    bool PrefsLoaded = false;
};

// The one store; the names below are the program's way to its preferences.
extern PrefsStore Store;
// Puts every preference back to its value before loading (PrefsLoaded too): a test
// starts from a fresh store with it.
void ResetStoreForTest();

inline int& PrefsSelectedTab = Store.PrefsSelectedTab;
inline int& PrefsDisplayFontSizeSongLoadMenus = Store.PrefsDisplayFontSizeSongLoadMenus;
inline int& PrefsDisplayFontSizeSongLibrary = Store.PrefsDisplayFontSizeSongLibrary;
inline int& PrefsDisplayInterfaceDefaultsPlayMode = Store.PrefsDisplayInterfaceDefaultsPlayMode;
inline int& PrefsDisplayInterfaceDefaultsTimeMode = Store.PrefsDisplayInterfaceDefaultsTimeMode;
inline bool& PrefsDisplayInterfaceDefaultsPitchLockOn = Store.PrefsDisplayInterfaceDefaultsPitchLockOn;
inline bool& PrefsAutoGainUseAutoGain = Store.PrefsAutoGainUseAutoGain;
inline bool& PrefsAutoGainCalcOnLoad = Store.PrefsAutoGainCalcOnLoad;
inline int& PrefsAutoGainImportSampleCount = Store.PrefsAutoGainImportSampleCount;
inline bool& PrefsStartPointUseStartPoint = Store.PrefsStartPointUseStartPoint;
inline bool& PrefsStartPointCalcOnLoad = Store.PrefsStartPointCalcOnLoad;
inline int& PrefsStartPointImportSampleCount = Store.PrefsStartPointImportSampleCount;
inline bool& PrefsBPMCalcOnLoad = Store.PrefsBPMCalcOnLoad;
inline double& PrefsBPMFractionOfSongToUse = Store.PrefsBPMFractionOfSongToUse;
inline bool& PrefsBPMKeepWithinRange = Store.PrefsBPMKeepWithinRange;
inline int& PrefsBPMRealisticMinimum = Store.PrefsBPMRealisticMinimum;
inline int& PrefsBPMRealisticMaximum = Store.PrefsBPMRealisticMaximum;
inline bool& PrefsBPMStopBPMCalculationOnInitialEstimate = Store.PrefsBPMStopBPMCalculationOnInitialEstimate;
inline bool& PrefsControllersRequireCmdClickForFadersToJump =
    Store.PrefsControllersRequireCmdClickForFadersToJump;
inline int& PrefsControllersHDJCJogWheelSensitivity = Store.PrefsControllersHDJCJogWheelSensitivity;
inline int& PrefsControllersDAC3JogWheelSensitivity = Store.PrefsControllersDAC3JogWheelSensitivity;
inline bool& PrefsControllersDAC3UsePrecisePitchAndBPM = Store.PrefsControllersDAC3UsePrecisePitchAndBPM;
inline double& PrefsStutterOffsetFromActualTrackPosition = Store.PrefsStutterOffsetFromActualTrackPosition;
inline double& PrefsStutterLengthOfStutterLoop = Store.PrefsStutterLengthOfStutterLoop;
inline int& PrefsDisplayRackDeviceLibrary1MaximisedHeight =
    Store.PrefsDisplayRackDeviceLibrary1MaximisedHeight;
inline QList<bool>& PrefsDisplayRackDeviceMinimised = Store.PrefsDisplayRackDeviceMinimised;
inline QList<bool>& PrefsDisplayRackDeviceHidden = Store.PrefsDisplayRackDeviceHidden;
inline int& PrefsDisplayLibrarySplitterPosition = Store.PrefsDisplayLibrarySplitterPosition;
inline int& PrefsDisplayPreferredScreen = Store.PrefsDisplayPreferredScreen;
inline int& PrefsDisplayPreviousRackXPosition = Store.PrefsDisplayPreviousRackXPosition;
inline int& PrefsDisplayPreviousRackYPosition = Store.PrefsDisplayPreviousRackYPosition;
inline int& PrefsDisplayPreviousRackWidth = Store.PrefsDisplayPreviousRackWidth;
inline int& PrefsDisplayPreviousRackHeight = Store.PrefsDisplayPreviousRackHeight;
inline bool& PrefsDisplayFullScreen = Store.PrefsDisplayFullScreen;
inline bool& PrefsDisplayMaximised = Store.PrefsDisplayMaximised;
inline QList<bool>& PrefsLibraryColumnShow = Store.PrefsLibraryColumnShow;
inline QList<int>& PrefsLibraryColumnWidth = Store.PrefsLibraryColumnWidth;
inline QList<int>& PrefsLibraryColumnOrderIDs = Store.PrefsLibraryColumnOrderIDs;
inline int& PrefsLibraryColumnOrderByPermanentID = Store.PrefsLibraryColumnOrderByPermanentID;
inline bool& PrefsLibraryColumnOrderByReversed = Store.PrefsLibraryColumnOrderByReversed;
inline std::array<bool, 9>& PrefsCrossfaderChannelActive = Store.PrefsCrossfaderChannelActive;
inline bool& PrefsPitchLockUsePitchLock = Store.PrefsPitchLockUsePitchLock;
inline int& PrefsPitchLockPitchLockQuality = Store.PrefsPitchLockPitchLockQuality;
inline int& PrefsEQHiRangeAttenuation = Store.PrefsEQHiRangeAttenuation;
inline int& PrefsEQHiRangeGain = Store.PrefsEQHiRangeGain;
inline int& PrefsEQMidRangeAttenuation = Store.PrefsEQMidRangeAttenuation;
inline int& PrefsEQMidRangeGain = Store.PrefsEQMidRangeGain;
inline int& PrefsEQLowRangeAttenuation = Store.PrefsEQLowRangeAttenuation;
inline int& PrefsEQLowRangeGain = Store.PrefsEQLowRangeGain;
inline bool& PrefsCompletedSetupAssistant = Store.PrefsCompletedSetupAssistant;
inline bool& PrefsSongLibraryiTunesUpdateLaunch = Store.PrefsSongLibraryiTunesUpdateLaunch;
inline bool& PrefsSongLibraryiTunesUpdateChangedPrompt = Store.PrefsSongLibraryiTunesUpdateChangedPrompt;
inline bool& PrefsSongLibraryiTunesSaveStartPoint = Store.PrefsSongLibraryiTunesSaveStartPoint;
inline bool& PrefsSongLibraryiTunesSaveAutoGain = Store.PrefsSongLibraryiTunesSaveAutoGain;
inline bool& PrefsSongLibraryiTunesSaveBPM = Store.PrefsSongLibraryiTunesSaveBPM;
inline bool& PrefsSongLibraryiTunesSavePreciseBPM = Store.PrefsSongLibraryiTunesSavePreciseBPM;
inline QString& PrefsSongLibraryiTunesSavePreciseBPMField = Store.PrefsSongLibraryiTunesSavePreciseBPMField;
inline QString& PrefsSongLibraryiTunesLibraryPersistentID = Store.PrefsSongLibraryiTunesLibraryPersistentID;
inline FolderItem& PrefsSongLibraryiTunesLibraryFolderItem = Store.PrefsSongLibraryiTunesLibraryFolderItem;
inline bool& PrefsSongLibraryiPodsUpdateLaunch = Store.PrefsSongLibraryiPodsUpdateLaunch;
inline bool& PrefsSongLibraryiPodsUpdateChangedPrompt = Store.PrefsSongLibraryiPodsUpdateChangedPrompt;
inline bool& PrefsSongLibraryiPodsSaveStartPoint = Store.PrefsSongLibraryiPodsSaveStartPoint;
inline bool& PrefsSongLibraryiPodsSaveAutoGain = Store.PrefsSongLibraryiPodsSaveAutoGain;
inline bool& PrefsSongLibraryiPodsSaveBPM = Store.PrefsSongLibraryiPodsSaveBPM;
inline bool& PrefsSongLibraryiPodsSavePreciseBPM = Store.PrefsSongLibraryiPodsSavePreciseBPM;
inline QString& PrefsSongLibraryiPodsSavePreciseBPMField = Store.PrefsSongLibraryiPodsSavePreciseBPMField;
inline bool& PrefsSongLibraryiPodsDetectWhenConnected = Store.PrefsSongLibraryiPodsDetectWhenConnected;
inline bool& PrefsSongLibraryiPodsImportNewiPodsWhenConnected =
    Store.PrefsSongLibraryiPodsImportNewiPodsWhenConnected;
inline bool& PrefsLoaded = Store.PrefsLoaded;

// The parts of the program the groups reach; start-up sets them before loading.
void SetNeighbours(const PrefsNeighbours& neighbours);
const PrefsNeighbours& Neighbours();

// Group routines, in the order LoadPrefs and SavePrefsGroups run them.
void LoadPrefsGeneral();
void SavePrefsGeneral();
void LoadPrefsLibraryColumn();
void SavePrefsLibraryColumn();
// Loads the output settings and, when a device of the mode in force is missing, tells
// the user and opens the output preferences window.
void LoadPrefsOutputs();
void SavePrefsOutputs();
void SavePrefsOutputs_Mode1();
void SavePrefsOutputs_Mode2();
void SavePrefsOutputs_Mode3();
void SavePrefsOutputs_Mode4();
void LoadPrefsCrossfader();
void SavePrefsCrossfader();
void LoadPrefsDisplay();
void SavePrefsDisplay();
void LoadPrefsiPods();
void SavePrefsiPods();
void SavePrefsiPodsValueSaving();
void LoadPrefsPitchLock();
void SavePrefsPitchLock();
// Creates the iTunes library object with its song database and finds its library
// file, asking the user when there is none. False only when the song database can be
// neither opened nor created; then no key of the group is read.
bool LoadPrefsiTunes();
// Finds the library file: the legacy path key, then the stored reference, then the
// standard place. True when one was found.
bool LoadPrefsiTunesLibrary();
// An iTunes library file: a file (not a folder) whose name ends in ".xml", either case.
bool isLibraryFile(const FolderItem& item);
void SavePrefsiTunes();
void SavePrefsiTunesValueSaving();
void LoadPrefsControllers();
void SavePrefsControllers();
void LoadPrefsEQ();
void SavePrefsEQ();
void LoadPrefsSetupAssistant();
void SavePrefsSetupAssistant();

// Loads every group but the setup assistant's; false (and PrefsLoaded stays false)
// when the iTunes group fails, which ends start-up.
bool LoadPrefs();
// Puts every group into the store, each on its own: a group that fails is reported
// and the others are still saved. False when a group failed.
bool SavePrefsGroups();
// Writes the preferences file now; a failure goes to the console, the settings stay in
// memory.
void WritePrefsFile();

// The store key of a controller option: "PrefsControllers_" + the controller's unique
// ID as its four characters + "_" + the option's name.
QString ControllerPrefKey(uint32_t controllerUniqueID, const QString& prefName);

// $XDG_CONFIG_HOME/Quendal, created when missing: holds the preferences file. Nil when
// it cannot be had; `error`, when given, then says why (among others: something that
// is not a folder stands in its place).
FolderItem GetQuendalv3PrefsFolder(QString* error = nullptr);
// $XDG_CONFIG_HOME: the folder of the older preferences file.
FolderItem GetQuendalv2PrefsFolder();
// $XDG_DATA_HOME/Quendal, created when missing: song databases and "Plug-Ins". Nil,
// with `error`, as for the preferences folder.
FolderItem GetQuendalApplicationSupportFolder(QString* error = nullptr);

} // namespace ModPrefs
