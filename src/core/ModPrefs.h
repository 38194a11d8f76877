#pragma once
// The preferences model: one global per preference, grouped, with a load and a save
// routine per group that move the values between the globals and the preferences
// store (EasyPrefs). The rest of the program reads the globals; the preferences
// windows and the setup assistant write them. Output settings live in ModOutputs and
// controller options in their option objects, but are loaded and saved here.
//
// Arrays count from 1 and leave element 0 empty. Everything runs on the main thread.
#include "core/FolderItem.h"
#include "core/PrefsNeighbours.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace ModPrefs {

// --- General ---------------------------------------------------------------------
extern int PrefsSelectedTab;                  // pane 0-8 of the general preferences window
extern int PrefsDisplayFontSizeSongLoadMenus; // pixels, 9-14
extern int PrefsDisplayFontSizeSongLibrary;   // pixels, 9-14
extern int PrefsDisplayInterfaceDefaultsPlayMode;
extern int PrefsDisplayInterfaceDefaultsTimeMode;
extern bool PrefsDisplayInterfaceDefaultsPitchLockOn;
extern bool PrefsAutoGainUseAutoGain;
extern bool PrefsAutoGainCalcOnLoad;
extern int PrefsAutoGainImportSampleCount; // one-second samples, 5-25
extern bool PrefsStartPointUseStartPoint;
extern bool PrefsStartPointCalcOnLoad;
extern int PrefsStartPointImportSampleCount; // seconds, 1-10
extern bool PrefsBPMCalcOnLoad;
extern double PrefsBPMFractionOfSongToUse; // percent of the track
extern bool PrefsBPMKeepWithinRange;
extern int PrefsBPMRealisticMinimum; // beats per minute, 0-999
extern int PrefsBPMRealisticMaximum; // beats per minute, 0-999
extern bool PrefsBPMStopBPMCalculationOnInitialEstimate;
extern bool PrefsControllersRequireCmdClickForFadersToJump;
extern int PrefsControllersHDJCJogWheelSensitivity;
extern int PrefsControllersDAC3JogWheelSensitivity;
extern bool PrefsControllersDAC3UsePrecisePitchAndBPM;
extern double PrefsStutterOffsetFromActualTrackPosition; // seconds
extern double PrefsStutterLengthOfStutterLoop;           // seconds

// --- Display: rack devices 1-5 (deck pair 1-2, library, deck pair 3-4, mixer, crossfader)
extern int PrefsDisplayRackDeviceLibrary1MaximisedHeight; // pixels
extern QList<bool> PrefsDisplayRackDeviceMinimised;
extern QList<bool> PrefsDisplayRackDeviceHidden;
extern int PrefsDisplayLibrarySplitterPosition;
extern int PrefsDisplayPreferredScreen; // 0 = first screen
extern int PrefsDisplayPreviousRackXPosition;
extern int PrefsDisplayPreviousRackYPosition;
extern int PrefsDisplayPreviousRackWidth;  // -1 = none stored yet
extern int PrefsDisplayPreviousRackHeight; // -1 = none stored yet
extern bool PrefsDisplayFullScreen;

// --- LibraryColumn: one element per library column --------------------------------
extern QList<bool> PrefsLibraryColumnShow;
extern QList<int> PrefsLibraryColumnWidth; // pixels
// Element p: the column shown at display position p, -1 for none.
extern QList<int> PrefsLibraryColumnOrderIDs;
extern int PrefsLibraryColumnOrderByPermanentID;
extern bool PrefsLibraryColumnOrderByReversed;

// --- Crossfader: 1-4 mixer channel 1-4 on the left side, 5-8 on the right --------
extern std::array<bool, 9> PrefsCrossfaderChannelActive;

// --- PitchLock --------------------------------------------------------------------
extern bool PrefsPitchLockUsePitchLock;
extern int PrefsPitchLockPitchLockQuality; // 1 minimum to 5 maximum

// --- EQ: decibels at a knob's full cut and full boost -------------------------------
extern int PrefsEQHiRangeAttenuation;
extern int PrefsEQHiRangeGain;
extern int PrefsEQMidRangeAttenuation;
extern int PrefsEQMidRangeGain;
extern int PrefsEQLowRangeAttenuation;
extern int PrefsEQLowRangeGain;

// --- SetupAssistant -----------------------------------------------------------------
extern bool PrefsCompletedSetupAssistant;

// --- iTunes -------------------------------------------------------------------------
extern bool PrefsSongLibraryiTunesUpdateLaunch;
extern bool PrefsSongLibraryiTunesUpdateChangedPrompt;
extern bool PrefsSongLibraryiTunesSaveStartPoint;
extern bool PrefsSongLibraryiTunesSaveAutoGain;
extern bool PrefsSongLibraryiTunesSaveBPM;
extern bool PrefsSongLibraryiTunesSavePreciseBPM;
extern QString PrefsSongLibraryiTunesSavePreciseBPMField;
extern QString PrefsSongLibraryiTunesLibraryPersistentID;
extern FolderItem PrefsSongLibraryiTunesLibraryFolderItem; // nil: none

// --- iPods --------------------------------------------------------------------------
extern bool PrefsSongLibraryiPodsUpdateLaunch;
extern bool PrefsSongLibraryiPodsUpdateChangedPrompt;
extern bool PrefsSongLibraryiPodsSaveStartPoint;
extern bool PrefsSongLibraryiPodsSaveAutoGain;
extern bool PrefsSongLibraryiPodsSaveBPM;
extern bool PrefsSongLibraryiPodsSavePreciseBPM;
extern QString PrefsSongLibraryiPodsSavePreciseBPMField;
extern bool PrefsSongLibraryiPodsDetectWhenConnected;
extern bool PrefsSongLibraryiPodsImportNewiPodsWhenConnected;

// Set by LoadPrefs once every group has loaded.
extern bool PrefsLoaded;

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
