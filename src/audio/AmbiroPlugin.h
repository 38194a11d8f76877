#pragma once
// Ambiro, the audio plug-in library, as the program sees it: loaded once from the plug-in
// folder the first time it is needed, then reached only through the classes and global
// functions it registered.
#include "plugin/PluginHost.h"
#include "roles/audio/AudioPlugInLibrary.h"

namespace AmbiroPlugin {

// The host holding libAmbiro.so; `LoadStatus()` says whether loading it succeeded.
const platform::plugin::PluginHost& Host();
const platform::plugin::Status& LoadStatus();

// libAmbiro.so for start-up's check.
class Library : public AudioPlugInLibrary {
public:
    QString LoadFailure() const override;
};

} // namespace AmbiroPlugin
