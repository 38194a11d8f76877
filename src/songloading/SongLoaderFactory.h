#pragma once
// Where the decks' song loaders come from: Ambiro's SongLoader class, reached through the
// plug-in host that loaded libAmbiro.so. Tests put a factory of their own in its place to
// see a load that cannot start. Main thread only.
#include "plugin/PluginObject.h"
#include "plugin/PluginStatus.h"

#include <cstdint>

class SongLoaderFactory {
public:
    virtual ~SongLoaderFactory() = default;
    // A new SongLoader object; a failure when Ambiro is not loaded or has no such class.
    virtual platform::plugin::Result<platform::plugin::PluginObject> NewSongLoader() const;
    // Starts the loader's task: the task service's status, 0 when it started.
    virtual int32_t RunThread(platform::plugin::PluginObject& loader) const;

    // The factory in use: Ambiro's unless one was set.
    static const SongLoaderFactory& Current();
    // Null puts Ambiro's back.
    static void Set(const SongLoaderFactory* factory);
};
