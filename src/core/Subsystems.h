#pragma once
// The other subsystems that start-up and shutdown bring up and down, each behind its
// interface. Until a subsystem exists, its stand-in fills its place; tests install fakes.
#include "audio/AudioEnvironment.h"
#include "audio/OutputDevices.h"
#include "controllers/DJControllers.h"
#include "controls/SkinGraphics.h"
#include "core/AudioPlugInLibrary.h"
#include "core/HelpBook.h"
#include "library/DeviceLibraries.h"
#include "library/LibraryBrowser.h"
#include "library/SongDatabase.h"
#include "library/iTunesDropReader.h"
#include "library/iTunesLibrary.h"
#include "prefs/PreferenceWindows.h"
#include "prefs/SetupAssistant.h"
#include "rack/RackWindow.h"

#include <memory>

struct Subsystems {
    std::unique_ptr<AudioPlugInLibrary> audioPlugIn;
    std::unique_ptr<HelpBook> helpBook;
    std::unique_ptr<SetupAssistant> setupAssistant;
    std::unique_ptr<SkinGraphics> skinGraphics;
    std::unique_ptr<OutputDevices> outputDevices;
    std::unique_ptr<DJControllers> controllers;
    std::unique_ptr<SongDatabase> songDatabase;
    std::unique_ptr<AudioEnvironment> audioEnvironment;
    std::unique_ptr<PreferenceWindows> preferenceWindows;
    std::unique_ptr<iTunesLibrary> iTunes;
    std::unique_ptr<DeviceLibraries> deviceLibraries;
    std::unique_ptr<iTunesDropReader> iTunesDrops;
    std::unique_ptr<LibraryBrowser> libraryBrowser;
    std::unique_ptr<RackWindow> rackWindow;

    // The program's own: the real subsystems, or the stand-ins of those not built yet.
    static Subsystems Standard();
    // The subsystems in use: the standard ones unless others were installed.
    static Subsystems& Current();
    static void Install(Subsystems subsystems);
    // Ends the subsystems in use, windows included. The program calls it once its event loop
    // has ended: a window destroyed after the application object is gone crashes the X11
    // platform.
    static void Release();
};
