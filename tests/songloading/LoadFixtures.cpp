/*
 * Builds the surroundings in which a song load can be tested without its background task.
 * TrackList supplies tracks whose rows live in memory, DrumTrack the audio they point to, and
 * StartlessFactory takes the place of the loader factory, so that a test decides what a load finds
 * and when it ends. DevicesEnvironment and SavedLoadPrefs work on program-wide state, the
 * installed environment and the preferences, so their lifetimes matter to whatever runs next.
 * SucceedAsTheDeckDoes and RunLoopUntil then carry a load through to its end.
 */
#include "LoadFixtures.h"

#include "audio/environment/ModAmbiro.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"

#include "roles/rack/Rack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace loadtest {

// The initialisers read the globals at the moment a Values is made, so constructing one is the
// whole act of saving. A preference added here also needs its line in the destructor below, or it
// is saved but not put back.
struct SavedLoadPrefs::Values {
    int startPointSeconds = ModPrefs::PrefsStartPointImportSampleCount;
    int autoGainWindows = ModPrefs::PrefsAutoGainImportSampleCount;
    double bpmFraction = ModPrefs::PrefsBPMFractionOfSongToUse;
    bool stopOnEstimate = ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate;
    bool pitchLock = ModPrefs::PrefsPitchLockUsePitchLock;
    int pitchLockQuality = ModPrefs::PrefsPitchLockPitchLockQuality;
    bool startPointOnLoad = ModPrefs::PrefsStartPointCalcOnLoad;
    bool autoGainOnLoad = ModPrefs::PrefsAutoGainCalcOnLoad;
    bool bpmOnLoad = ModPrefs::PrefsBPMCalcOnLoad;
    bool keepWithinRange = ModPrefs::PrefsBPMKeepWithinRange;
    int realisticMinimum = ModPrefs::PrefsBPMRealisticMinimum;
    int realisticMaximum = ModPrefs::PrefsBPMRealisticMaximum;
};

SavedLoadPrefs::SavedLoadPrefs() : saved_(std::make_unique<Values>()) {}

SavedLoadPrefs::~SavedLoadPrefs() {
    ModPrefs::PrefsStartPointImportSampleCount = saved_->startPointSeconds;
    ModPrefs::PrefsAutoGainImportSampleCount = saved_->autoGainWindows;
    ModPrefs::PrefsBPMFractionOfSongToUse = saved_->bpmFraction;
    ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = saved_->stopOnEstimate;
    ModPrefs::PrefsPitchLockUsePitchLock = saved_->pitchLock;
    ModPrefs::PrefsPitchLockPitchLockQuality = saved_->pitchLockQuality;
    ModPrefs::PrefsStartPointCalcOnLoad = saved_->startPointOnLoad;
    ModPrefs::PrefsAutoGainCalcOnLoad = saved_->autoGainOnLoad;
    ModPrefs::PrefsBPMCalcOnLoad = saved_->bpmOnLoad;
    ModPrefs::PrefsBPMKeepWithinRange = saved_->keepWithinRange;
    ModPrefs::PrefsBPMRealisticMinimum = saved_->realisticMinimum;
    ModPrefs::PrefsBPMRealisticMaximum = saved_->realisticMaximum;
}

// Both a given library and a new one get these rows as their database. The list keeps its own
// pointer to the same object, so a test can read the write counts directly.
TrackList::TrackList(std::shared_ptr<iBaseLibrary> source) : rows(std::make_shared<CountingRows>()) {
    library = source ? std::move(source)
                     : std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile,
                                                      QStringLiteral("Library"));
    library->myiDatabase = rows;
}

int TrackList::Add(const QString& location, int32_t startPointMilliseconds, int32_t autoGain,
                   int32_t bpmThousandths) {
    // IDs follow the list's length: the first track gets 6, the second 7. They stay unique only as
    // long as nothing is taken out of the playlist.
    const auto uniqueID = uint32_t(playlist.Tracks.size() + 6);
    TrackRow row;
    row.title = QStringLiteral("Track %1").arg(uniqueID);
    row.persistentID = QStringLiteral("PID%1").arg(uniqueID);
    row.location = location;
    row.startPointMilliseconds = startPointMilliseconds;
    row.autoGain = autoGain;
    row.bpm = bpmThousandths;
    // The row goes in before the track is made, so the library already holds data for that ID.
    rows->Put(uniqueID, row);
    playlist.Tracks.push_back(CDPlayerTrack::Create(uniqueID, library));
    return int(playlist.Tracks.size()) - 1;
}

QString DrumTrack(const testsupport::TempDir& folder, const std::string& name, double bpm, double seconds,
                  double silence) {
    const auto file = folder.path() / name;
    // The silence is passed in samples: 1 second becomes 44100. A failed write is recorded as a
    // test failure, but the URL is still returned.
    EXPECT_TRUE(testsupport::WriteWav(
        file.string(), testsupport::LimitedDrums(bpm, kRate, seconds, int(silence * kRate)), kRate));
    return QString::fromStdString(testsupport::FileURL(file));
}

StartlessFactory::StartlessFactory() {
    SongLoaderFactory::Set(this);
}

StartlessFactory::~StartlessFactory() {
    // Loaders are released while this factory is still the installed one; only then is the pointer
    // to it withdrawn, before the object goes.
    ModSongLoader::ReleaseSongLoaders();
    SongLoaderFactory::Set(nullptr);
}

platform::plugin::Result<platform::plugin::PluginObject> StartlessFactory::NewSongLoader() const {
    // Counted before the check for Ambiro, so `made` is the number of requests, failed ones
    // included.
    ++made;
    if (ambiroMissing)
        return platform::plugin::Status{platform::plugin::kStatusCannotLoad, "libAmbiro.so is missing"};
    return SongLoaderFactory::NewSongLoader();
}

int32_t StartlessFactory::RunThread(platform::plugin::PluginObject&) const {
    ++runs;
    return runStatus;
}

DevicesEnvironment& DevicesEnvironment::Install(int moviesNeeded) {
    auto made = std::make_unique<DevicesEnvironment>(moviesNeeded);
    // The reference is taken before ownership moves away. Moving the pointer leaves the object
    // where it is, so the reference holds until the installed environment is reset or replaced.
    DevicesEnvironment& environment = *made;
    ModAmbiro::Ambiro = std::move(made);
    return environment;
}

void SucceedAsTheDeckDoes(int deck, const CDPlayerTrack& track) {
    AMB_Base& ambiro = ModAmbiro::CheckedAmbiro();
    const Rack& rack = ModPrefs::CheckedRack();
    const auto at = size_t(deck);
    ambiro.PostLoadInitialisation(deck);
    ambiro.SetChannelOutput(deck);
    for (const std::string_view knob :
         {RackControls::ChannelLow, RackControls::ChannelMid, RackControls::ChannelHi}) {
        RackKnob& eq = rack.Checked<RackKnob>(knob, deck);
        // 256 is the middle of the knob's 0 to 512; only a knob turned away from it has its action
        // run.
        if (eq.knobVal0to512() != 256)
            eq.MovedAction();
    }
    ambiro.MasterMoviePlayers[at]->SetMovie(ambiro.MasterMovies[at]);
    // A deck set up with a single movie has no slave movie, and its slave player is left alone.
    if (ambiro.SlaveMovies[at])
        ambiro.SlaveMoviePlayers[at]->SetMovie(ambiro.SlaveMovies[at]);
    ambiro.SetPreferredRate(deck, 1.0);
    ambiro.SetPitch(deck, 1.0);
    ambiro.SetPosition(deck, track.ValidStartPoint());
    ambiro.PrerollMovie(deck);
    ambiro.SetChannelGain(deck);
    ambiro.SetChannelVolume(deck);
    ModAmbiro::MasterMovieStop_RegisterCallback(deck, ambiro.MasterMovies[at]->Handle());
}

bool RunLoopUntil(const std::function<bool()>& done, double seconds) {
    QDeadlineTimer deadline(std::chrono::milliseconds(int64_t(seconds * 1000)));
    // `done` is asked before the deadline is looked at, so a condition that already holds gives
    // true even with 0 seconds, and one met during the last round still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from using a whole core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int CountOf(const std::vector<std::string>& log, const std::string& entry) {
    // Entries are compared whole, so a prefix or a part of an entry is not counted.
    return int(std::count(log.begin(), log.end(), entry));
}

} // namespace loadtest
