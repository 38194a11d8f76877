#include "audio/environment/ModAmbiro.h"
#include "core/ModLogging.h"
#include "library/CDPlayerPlaylist.h"
#include "library/iPhoneFileReadLibrary.h"
#include "media/MoviePlayback.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"
#include "songloading/ModSongLoader.h"
#include "songloading/SongLoaderFactory.h"

namespace ModSongLoader {

std::array<platform::plugin::PluginObject, 5> mySongLoader;
std::array<std::shared_ptr<CDPlayerTrack>, 5> myTracksBeingLoaded;
std::array<int64_t, 5> myLoaderParametersRef{};
std::array<bool, 5> myLoaderResultsTakenOver{};

namespace {

using platform::plugin::PluginObject;
using platform::plugin::Value;

void LoadFailed(const Rack& rack, int deck) {
    rack.Checked<RackDeckLoading>(RackControls::CDPlayer, deck).LoadNewTrack_Failed();
}

// Releases the deck's loader. One whose task finished but whose movies the environment never
// adopted (a newer load came first, or the program quits) would keep them, each holding a
// voice of its device, so it is told to dispose of them; a running task is cancelled and
// joined by the loader itself.
void ReleaseLoader(int deck) {
    PluginObject& loader = mySongLoader[size_t(deck)];
    if (loader && !myLoaderResultsTakenOver[size_t(deck)])
        loader.set("ForceDisposalOfMoviesOnDestroy", true);
    loader.reset();
    myLoaderParametersRef[size_t(deck)] = 0;
    myLoaderResultsTakenOver[size_t(deck)] = false;
}

// Sets the loader's properties in order; false (and a log line naming the first refused one)
// when this Ambiro does not take one of them.
class LoaderSettings {
public:
    explicit LoaderSettings(PluginObject& loader) : loader_(loader) {}
    LoaderSettings& operator()(const char* property, const Value& value) {
        if (ok_) {
            const platform::plugin::Status status = loader_.set(property, value);
            if (!status.ok()) {
                ModLogging::LogInfoEvent(
                    QStringLiteral("The song loader refused %1: %2")
                        .arg(QLatin1String(property), QString::fromStdString(status.message)));
                ok_ = false;
            }
        }
        return *this;
    }
    bool ok() const { return ok_; }

private:
    PluginObject& loader_;
    bool ok_ = true;
};

std::string Utf8(const QString& text) {
    return text.toStdString();
}

int64_t ParametersRefOf(const PluginObject& loader) {
    auto ref = loader.get("myParametersRef");
    const int64_t* address = ref.ok() ? std::get_if<int64_t>(&ref.value()) : nullptr;
    return address ? *address : 0;
}

// Fills the new loader for the track; false when a setting was refused.
bool Fill(PluginObject& loader, int deck, const std::shared_ptr<CDPlayerTrack>& track,
          const iPhoneFileReadLibrary* phone) {
    AMB_Base& ambiro = ModAmbiro::CheckedAmbiro();
    const int moviesNeeded = ambiro.NumberOfMoviesNeeded();
    LoaderSettings set(loader);
    set("ChannelIndex", int32_t(deck))("TaskWeight", int32_t{1})(
        "NumberOfMoviesNeeded", int32_t(moviesNeeded))("NumberOfSecondsForStartPoint",
                                                       int32_t(ModPrefs::PrefsStartPointImportSampleCount))(
        "NumberOfSecondsForAutoGain", int32_t(ModPrefs::PrefsAutoGainImportSampleCount))(
        "FractionOfSongForBPM", ModPrefs::PrefsBPMFractionOfSongToUse / 100.0)(
        "StopBPMCalculationOnInitialEstimate", ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate)(
        "UsePitchLock", ModPrefs::PrefsPitchLockUsePitchLock)("iTunesUniqueID", int32_t(track->UniqueID));
    // An analysis is asked for only when it is wanted on load and the track lacks its value
    // (a start point or auto gain of 0 is known, a BPM of 0 is not).
    set("CalculateStartPoint", ModPrefs::PrefsStartPointCalcOnLoad && track->StartPoint() < 0)(
        "CalculateAutoGain", ModPrefs::PrefsAutoGainCalcOnLoad && track->AutoGain() < 0)(
        "CalculateBPM", ModPrefs::PrefsBPMCalcOnLoad && !(track->BPM() > 0));
    // A finished load's movies belong to the environment once taken over (see ReleaseLoader).
    set("ForceDisposalOfMoviesOnDestroy", false)("FileLocation", Utf8(track->LocationAsString()));
    if (phone) {
        const QString location = track->LocationAsString();
        set("iPhoneDevicePtr", int32_t(phone->DevicePtr))(
            "FileName", Utf8(location.mid(location.lastIndexOf(QLatin1Char('/')) + 1)))(
            "iPhoneAFCConnectionPtr", int32_t(phone->AFCConnectionPtr));
    } else {
        set("iPhoneDevicePtr", int32_t{0});
    }
    set("AudioDeviceUID1", Utf8(ambiro.GetAudioDeviceUniqueID(deck, 1)));
    if (moviesNeeded > 1)
        set("AudioDeviceUID2", Utf8(ambiro.GetAudioDeviceUniqueID(deck, 2)));
    return set.ok();
}

} // namespace

bool CreateSongLoaderForTrackLoadIntoCDPlayer(int deck, CDPlayerPlaylist& playlist, int index) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack || deck < 1 || deck > 4)
        return false;
    const std::shared_ptr<CDPlayerTrack> track =
        index >= 0 && size_t(index) < playlist.Tracks.size() ? playlist.Tracks[size_t(index)] : nullptr;
    if (!track) {
        LoadFailed(*rack, deck);
        return false;
    }
    const auto* phone = dynamic_cast<const iPhoneFileReadLibrary*>(track->myiLibrary.get());
    // A phone track is read from the phone: there is no file to look for.
    if (!phone) {
        const FolderItem file = track->LocationAsFolderItem();
        if (file.IsNil() || !file.Exists()) {
            LoadFailed(*rack, deck);
            return false;
        }
    }
    const SongLoaderFactory& factory = SongLoaderFactory::Current();
    auto created = factory.NewSongLoader();
    if (!created.ok()) {
        ModLogging::LogInfoEvent(QStringLiteral("No song loader for deck %1: %2")
                                     .arg(deck)
                                     .arg(QString::fromStdString(created.status().message)));
        LoadFailed(*rack, deck);
        return false;
    }

    ReleaseLoader(deck);
    mySongLoader[size_t(deck)] = std::move(created.value());
    PluginObject& loader = mySongLoader[size_t(deck)];
    myLoaderParametersRef[size_t(deck)] = ParametersRefOf(loader);
    myTracksBeingLoaded[size_t(deck)] = track;
    if (!Fill(loader, deck, track, phone)) {
        LoadFailed(*rack, deck);
        return false;
    }
    if (const std::optional<uint32_t> quality = PitchLockRenderQuality())
        platform::media::SetStartRenderQuality(*quality);
    // No message will ever come from a task that did not start: without this the deck
    // would stay locked for loading.
    if (const int32_t status = factory.RunThread(loader); status != 0) {
        ModLogging::LogInfoEvent(
            QStringLiteral("The song loader of deck %1 did not start (%2)").arg(deck).arg(status));
        LoadFailed(*rack, deck);
        return false;
    }
    return true;
}

void CancelSongLoaderOfCDPlayer(int deck) {
    if (deck < 1 || deck > 4)
        return;
    ReleaseLoader(deck);
    myTracksBeingLoaded[size_t(deck)].reset();
}

void ReleaseSongLoaders() {
    for (int deck = 1; deck <= 4; ++deck)
        CancelSongLoaderOfCDPlayer(deck);
}

} // namespace ModSongLoader
