/*
 * Loads libAmbiro.so once, on first use, and keeps the host and the load status together for the
 * life of the program.
 */
#include "audio/AmbiroPlugin.h"

#include "core/BuildInfo.h"

namespace AmbiroPlugin {

namespace {

struct LoadedPlugin {
    platform::plugin::PluginHost host;
    platform::plugin::Status status;

    LoadedPlugin() {
        const QString path = BuildInfo::PluginFolder() + QStringLiteral("/libAmbiro.so");
        status = host.load(path.toStdString());
    }
};

LoadedPlugin& Loaded() {
    // Whichever accessor is called first triggers the load. A failed load is kept as well: later
    // calls see the same status and do not try again.
    static LoadedPlugin plugin;
    return plugin;
}

} // namespace

const platform::plugin::PluginHost& Host() {
    return Loaded().host;
}

const platform::plugin::Status& LoadStatus() {
    return Loaded().status;
}

QString Library::LoadFailure() const {
    const platform::plugin::Status& status = LoadStatus();
    return status.ok() ? QString() : QString::fromStdString(status.message);
}

} // namespace AmbiroPlugin
