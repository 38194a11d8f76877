#pragma once
// The other parts of the program that loading and saving the preferences reach, set
// once by start-up. A part left null is skipped: its group loads and saves nothing that
// depends on it.
#include "core/LibraryColumnDefaults.h"
#include "core/LoadedControllers.h"
#include "core/OutputDeviceList.h"
#include "core/iTunesLibrarySource.h"
#include "prefs/roles/PreferenceWindows.h"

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
