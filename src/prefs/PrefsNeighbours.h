#pragma once
// The other parts of the program that loading and saving the preferences reach, set
// once by start-up. A part left null is skipped: its group loads and saves nothing that
// depends on it.
#include "roles/audio/OutputDeviceList.h"
#include "roles/controllers/LoadedControllers.h"
#include "roles/library/LibraryColumnDefaults.h"
#include "roles/library/iTunesLibrarySource.h"
#include "roles/prefswindows/PreferenceWindows.h"

#include <functional>

struct PrefsNeighbours {
    const LibraryColumnDefaults* libraryColumns = nullptr;
    const OutputDeviceList* outputDevices = nullptr;
    iTunesLibrarySource* iTunesLibrary = nullptr;
    const LoadedControllers* controllers = nullptr;
    PreferenceWindows* windows = nullptr;
    // The number of screens; the system's when empty.
    std::function<int()> screenCount;
};
