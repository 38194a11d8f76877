#pragma once
// The other subsystems that start-up and shutdown bring up and down, each behind its
// interface. Until a subsystem exists, its stand-in fills its place; tests install fakes.
#include "roles/audio/AudioEnvironment.h"
#include "roles/audio/AudioPlugInLibrary.h"
#include "roles/audio/HelpBook.h"
#include "roles/audio/OutputDevices.h"
#include "roles/controllers/DJControllers.h"
#include "roles/controls/SkinGraphics.h"
#include "roles/library/DeviceLibraries.h"
#include "roles/library/LibraryBrowser.h"
#include "roles/library/SongDatabase.h"
#include "roles/library/iTunesDropReader.h"
#include "roles/library/iTunesLibrary.h"
#include "roles/prefswindows/PreferenceWindows.h"
#include "roles/prefswindows/SetupAssistant.h"
#include "roles/rack/RackWindow.h"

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

    // The program's own: the real subsystems, or the stand-ins of those not built yet. Made
    // at the top of the program (app/StandardSubsystems.cpp), where every folder is in reach;
    // main() installs them.
    static Subsystems Standard();
    // The subsystems installed. With none installed (before main() installs the program's, or
    // in a test that installed none) it ends the program with a message.
    static Subsystems& Current();
    static void Install(Subsystems subsystems);
    // Ends the subsystems in use, windows included. The program calls it once its event loop
    // has ended: a window destroyed after the application object is gone crashes the X11
    // platform.
    static void Release();
};
