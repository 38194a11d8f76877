/*
 * Takes over a load whose task has finished. ProcessSongLoaderMessage first waits here for the
 * task to leave its queue, then, if the loader is still the deck's, has the results cleaned up:
 * the found values go into the track and the library grid, the movies to the audio environment,
 * and the deck is told last. The loader is read by property name, through the arrays ModSongLoader
 * keeps per deck, whose index is the deck number 1 to 4.
 */
#include "audio/environment/ModAmbiro.h"
#include "library/CDPlayerTrack.h"
#include "library/ModLibraryColumns.h"
#include "media/MoviePlayback.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"
#include "songloading/ModSongLoader.h"
#include "tasks/TaskStatus.h"

#include <cmath>
#include <optional>
#include <variant>

namespace ModSongLoader {

namespace {

using platform::plugin::PluginObject;

// The movies' render quality for each pitch-lock quality preference 1-5.
constexpr uint32_t kRenderQualities[] = {
    platform::media::kRenderQualityMin, platform::media::kRenderQualityLow,
    platform::media::kRenderQualityMedium, platform::media::kRenderQualityHigh,
    platform::media::kRenderQualityMax};

// std::get_if matches the exact type and converts nothing, so T, taken from `none`, must be the
// type the property holds; a failed read or another type gives `none`.
template <typename T>
T Read(const PluginObject& loader, const char* property, T none) {
    auto value = loader.get(property);
    const T* read = value.ok() ? std::get_if<T>(&value.value()) : nullptr;
    return read ? *read : none;
}

bool FirstSoundTrackIsAProtectedAAC(PluginObject& loader) {
    auto value = loader.call("FirstSoundTrackIsAProtectedAAC() as Boolean");
    const bool* isProtected = value.ok() ? std::get_if<bool>(&value.value()) : nullptr;
    return isProtected && *isProtected;
}

// Stores the values this load asked for and found; a value stored sets its dirty flag.
void StoreFoundValues(const PluginObject& loader, CDPlayerTrack& track) {
    // -1 means nothing was found, so a start point or auto gain of 0 still counts as a result.
    const double startPoint = Read(loader, "FoundStartPoint", -1.0);
    const double autoGain = Read(loader, "FoundAutoGain", -1.0);
    const float bpm = ModLibraryColumns::RealisticBPM(float(Read(loader, "FoundBPM", 0.0)));
    // The Calculate properties are those set when the loader was filled, so a value the track
    // already had is not overwritten.
    if (Read(loader, "CalculateStartPoint", false) && startPoint > -1 &&
        track.SetStartPoint(float(startPoint)))
        track.StartPointIsDirty = true;
    if (Read(loader, "CalculateAutoGain", false) && autoGain > -1 &&
        track.SetAutoGain(int32_t(std::lround(autoGain))))
        track.AutoGainIsDirty = true;
    // Unlike the other two, a BPM of 0 means unknown, hence the test against 0 rather than -1.
    if (Read(loader, "CalculateBPM", false) && bpm > 0 && track.SetBPM(bpm))
        track.BPMIsDirty = true;
}

} // namespace

std::optional<uint32_t> PitchLockRenderQuality() {
    const int preference = ModPrefs::PrefsPitchLockPitchLockQuality;
    // Preference 5 gives index 4, the last entry; 0 or 6 gives no quality, and the callers then
    // leave the render quality as it is.
    if (!ModPrefs::PrefsPitchLockUsePitchLock || preference < 1 ||
        preference > int(std::size(kRenderQualities)))
        return std::nullopt;
    return kRenderQualities[preference - 1];
}

void WaitUntilThreadHasCompleted(platform::tasks::QueueId queue) {
    using namespace std::chrono_literals;
    // This first look does not block, so a task already gone costs no delay. Any status but a
    // timeout, an error included, ends the wait.
    int32_t status = platform::tasks::WaitOnQueue(queue, nullptr, platform::tasks::kWaitImmediate);
    // The notice follows the finished message at once; meanwhile playing decks keep sounding.
    // The Qt loop is not run here: a nested dispatch would re-enter the message handler.
    while (status == platform::tasks::kStatusTimeout) {
        // The short slice limits how long the channels go without being serviced.
        status = platform::tasks::WaitOnQueue(queue, nullptr, 10ms);
        if (ModAmbiro::Ambiro)
            ModAmbiro::Ambiro->TaskAllChannels();
    }
}

void CleanUpAfterSuccessfulThreadCompletion(int deck) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack || deck < 1 || deck > 4)
        return;
    PluginObject& loader = mySongLoader[size_t(deck)];
    // The copy of the pointer keeps the track alive to the end, even if the deck's slot is reset
    // by something called below.
    const std::shared_ptr<CDPlayerTrack> track = myTracksBeingLoaded[size_t(deck)];
    // The movies can be adopted only once.
    if (!loader || !track || myLoaderResultsTakenOver[size_t(deck)])
        return;
    // Set before the handover: from here on ReleaseLoader no longer tells the loader to dispose of
    // its movies, and a repeated finished message is ignored.
    myLoaderResultsTakenOver[size_t(deck)] = true;

    StoreFoundValues(loader, *track);
    // The flags are tested, not this load's results, so one already set before the load updates
    // the grid too.
    if (track->StartPointIsDirty || track->AutoGainIsDirty || track->BPMIsDirty) {
        if (auto* grid = rack->Find<RackLibraryGrid>(RackControls::RackLibraryDataGrid))
            grid->UpdateCalculatedValues(track->UniqueID, track->AutoGainIsDirty, track->BPMIsDirty,
                                         track->StartPointIsDirty);
    }
    AMB_Base& ambiro = ModAmbiro::CheckedAmbiro();
    // A handle that cannot be read is passed as 0.
    ambiro.ConvertMovieHandlesToMovies(deck, Read(loader, "OutputMovieHandle1", int64_t{0}),
                                       Read(loader, "OutputMovieHandle2", int64_t{0}));
    ambiro.MovieIsAProtectedAAC[size_t(deck)] = FirstSoundTrackIsAProtectedAAC(loader);
    if (const std::optional<uint32_t> quality = PitchLockRenderQuality())
        ambiro.SetRenderQuality(deck, *quality);
    rack->Checked<RackDeckLoading>(RackControls::CDPlayer, deck).LoadNewTrack_Succeeded();
}

} // namespace ModSongLoader
