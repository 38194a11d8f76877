/*
 * Creates song loaders through Ambiro's plug-in host and starts their tasks, reporting failures as
 * statuses.
 */
#include "songloading/SongLoaderFactory.h"

#include "audio/AmbiroPlugin.h"

#include <variant>

namespace {
const SongLoaderFactory* installed = nullptr;
} // namespace

platform::plugin::Result<platform::plugin::PluginObject> SongLoaderFactory::NewSongLoader() const {
    // Checked first, so that a plug-in that failed to load is reported with its own reason.
    if (!AmbiroPlugin::LoadStatus().ok())
        return AmbiroPlugin::LoadStatus();
    return AmbiroPlugin::Host().create("SongLoader");
}

int32_t SongLoaderFactory::RunThread(platform::plugin::PluginObject& loader) const {
    auto result = loader.call("RunThread() as Integer");
    if (!result.ok())
        return result.status().code;
    // An answer that is not an int32_t counts as a failure, never as a started task.
    const int32_t* status = std::get_if<int32_t>(&result.value());
    return status ? *status : platform::plugin::kStatusBadResult;
}

const SongLoaderFactory& SongLoaderFactory::Current() {
    static const SongLoaderFactory ambiros;
    return installed ? *installed : ambiros;
}

void SongLoaderFactory::Set(const SongLoaderFactory* factory) {
    // Only the pointer is kept, so the factory must outlive its use here.
    installed = factory;
}
