// The program's own subsystems. Subsystems itself sits low, so that every folder reaches the
// others through their interfaces; only the top of the program sees every implementation.
#include "subsystems/Subsystems.h"

#include "app/AmbiroEnvironment.h"
#include "audio/AmbiroHelpBook.h"
#include "audio/AmbiroPlugin.h"
#include "audio/FoundOutputDevices.h"
#include "controllers/DJControllerSubsystem.h"
#include "controls/ModGraphics.h"
#include "library/ConnectedDevices.h"
#include "library/RackLibraryBrowser.h"
#include "library/database/V4CCSongDatabase.h"
#include "library/drops/iTunesXMLDropReader.h"
#include "library/itunes/ModiTunes.h"
#include "prefswindows/AppPreferenceWindows.h"
#include "prefswindows/assistant/ModalSetupAssistant.h"
#include "rack/RackWindowOwner.h"

// Builds one implementation for each role the rest of the program reaches through Subsystems.
// Start-up and shutdown use these pointers without testing them, so a role left out here would be
// a null dereference there.
Subsystems Subsystems::Standard() {
    Subsystems s;
    // Creating this does not load libAmbiro.so; that happens when its load status is first asked
    // for.
    s.audioPlugIn = std::make_unique<AmbiroPlugin::Library>();
    s.helpBook = std::make_unique<AmbiroHelpBook>();
    s.setupAssistant = std::make_unique<ModalSetupAssistant>();
    s.skinGraphics = std::make_unique<ModGraphicsLoader>();
    s.outputDevices = std::make_unique<FoundOutputDevices>();
    s.controllers = std::make_unique<DJControllerSubsystem>();
    s.songDatabase = std::make_unique<V4CCSongDatabase>();
    // Only the forwarding object: the environment itself is made by the InitialiseAmbiro step of
    // start-up, and Exists() is false until then.
    s.audioEnvironment = std::make_unique<AmbiroEnvironment>();
    s.preferenceWindows = std::make_unique<AppPreferenceWindows>();
    s.iTunes = std::make_unique<ModiTunes>();
    s.deviceLibraries = std::make_unique<ConnectedDevices>();
    s.iTunesDrops = std::make_unique<iTunesXMLDropReader>();
    s.libraryBrowser = std::make_unique<RackLibraryBrowser>();
    s.rackWindow = std::make_unique<RackWindowOwner>();
    // The members are owned through unique_ptr, so the set is moved out and never copied.
    return s;
}
