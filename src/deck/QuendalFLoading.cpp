// Loading a track into the deck through the song loader, its outcome, the warm-up of the
// two-movie modes, and emptying the deck.
//
// A load is known by its record (load_) from the hand-over to its end; its outcome and every
// queued warm-up step act only while that record is the deck's, so a deck emptied, closed or
// given another load meanwhile is never touched by the old one.
#include "audio/ModOutputs.h"
#include "audio/environment/ModAmbiro.h"
#include "audio/environment/MoviePlayerControl.h"
#include "core/ModLogging.h"
#include "core/time/Timer.h"
#include "deck/QuendalF.h"
#include "library/iPhoneFileReadLibrary.h"
#include "prefs/ModPrefs.h"
#include "roles/controllers/HeldBackKeys.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/ModDJControllers.h"
#include "texts/ModLocalisation.h"

namespace {

// The warm-up: the new movies play silently this long, then stand this long before they go
// back to the cue point (milliseconds).
constexpr int kWarmUpPlayMs = 500;
constexpr int kWarmUpSettleMs = 50;

// A track that can be handed to the song loader: it is in the song database, a file stands
// behind it, and that file exists unless it is read from a phone. Every way of loading (keys,
// drags, menus, scripts, the next track of the list) comes through here.
bool Loadable(const CDPlayerTrack& track) {
    if (!track.ExistsInDatabase() || !track.IsAFileOnThisComputer())
        return false;
    if (dynamic_cast<const iPhoneFileReadLibrary*>(track.myiLibrary.get()))
        return true;
    const FolderItem file = track.LocationAsFolderItem();
    return !file.IsNil() && file.Exists();
}

} // namespace

void QuendalF::ShowTitleLine(const QString& text) const {
    const Rack& rack = ModPrefs::CheckedRack();
    rack.Checked<RackText>(RackControls::CDCurrentTrackText, Deck()).SetText(text);
    rack.Checked<RackRefreshable>(RackControls::CDCurrentTrackBox, Deck()).Refresh();
}

void QuendalF::LoadNewTrack(int index, bool toEnd) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    // Callers test the lock first; one that does not must not start a second load whose
    // outcome would act on the first's state.
    if (load_) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Deck %1 is loading: a load of entry %2 was not started").arg(Deck()).arg(index));
        return;
    }
    props.LoadNewTrack_TrackIndexInPlaylist = index;
    props.LoadNewTrack_SetStartPositionToEndOfTrack = toEnd;
    const std::shared_ptr<CDPlayerPlaylist> playlist = props.myPlaylist;
    const std::shared_ptr<CDPlayerTrack> track =
        playlist && index >= 1 && size_t(index) < playlist->Tracks.size() ? playlist->Tracks[size_t(index)]
                                                                          : nullptr;
    if (!track || !Loadable(*track)) {
        RunFailureStep(props.LoadNewTrack_FollowupMethod);
        return;
    }
    props.LockedWhilstLoading = true;
    props.LoadNewTrack_PreviouslyDisplayedTrackText =
        rack->Checked<RackText>(RackControls::CDCurrentTrackText, Deck()).Text();
    props.LoadNewTrack_CDPlayerTrack = track;
    if (const std::shared_ptr<CDPlayerTrack> outgoing = playlist->CurrentTrack())
        outgoing->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
    // The record is the deck's before the hand-over: a start that fails reports through
    // LoadNewTrack_Failed before the call returns.
    load_ = LoadRecord{++loadsStarted_, props.LoadNewTrack_FollowupMethod, index, toEnd};
    const uint64_t load = load_->id;
    // A start that failed without telling the deck would leave it locked for good.
    if (!ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(Deck(), *playlist, index) &&
        StillLoading(load))
        LoadNewTrack_Failed();
}

void QuendalF::LoadNewTrack_Failed() {
    if (!ModPrefs::myRack())
        return;
    if (!load_) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Deck %1: a failure of no load of its own was ignored").arg(Deck()));
        return;
    }
    const LoadRecord failed = *load_;
    load_.reset();
    props.LockedWhilstLoading = false;
    ShowTitleLine(props.LoadNewTrack_PreviouslyDisplayedTrackText);
    Tell(QStringLiteral("DrawTrackLoadProgressMessage"),
         {QStringLiteral("inMessage"), props.LoadNewTrack_PreviouslyDisplayedTrackText});
    RunFailureStep(failed.followUp);
}

void QuendalF::LoadNewTrack_Succeeded() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    if (!load_) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Deck %1: a success of no load of its own was ignored").arg(Deck()));
        return;
    }
    const LoadRecord& loaded = *load_;
    const int deck = Deck();
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    // Emptying the deck ends its load, so the list and the entry are still there.
    const std::shared_ptr<CDPlayerTrack> track = props.myPlaylist->Tracks.at(size_t(loaded.index));
    env.PostLoadInitialisation(deck);
    env.SetChannelOutput(deck);
    if (ModPrefs::PrefsAutoGainUseAutoGain)
        rack->Checked<RackKnob>(RackControls::ChannelGain, deck)
            .AutoSetTwister(double(128 - track->ValidPeakLevel()) / 256 + 0.5, false);
    if (ModOutputs::OutputMode == 1 || ModOutputs::OutputMode == 3)
        for (const std::string_view band :
             {RackControls::ChannelHi, RackControls::ChannelMid, RackControls::ChannelLow})
            if (RackKnob& knob = rack->Checked<RackKnob>(band, deck); knob.knobVal0to255() != 128)
                knob.MovedAction();
    if (loaded.toEnd)
        props.LastCueLocation = double(track->Duration());
    else if (ModPrefs::PrefsStartPointUseStartPoint)
        props.LastCueLocation = double(track->ValidStartPoint());
    else
        props.LastCueLocation = 0;
    CalculateDurationOfPreviousTracks(loaded.index);
    CalculateDurationOfRemainingTracks(loaded.index);
    props.myPlaylist->CurrentTrackIndex = loaded.index;
    loadedList_ = props.myPlaylist;
    rack->Checked<MasterMoviePlayer>(RackControls::MasterCDSoundPlayer, deck)
        .SetMovie(env.MasterMovies[size_t(deck)]);
    if (env.NumberOfMoviesNeeded() == 2)
        rack->Checked<SlaveMoviePlayer>(RackControls::SlaveCDSoundPlayer, deck)
            .SetMovie(env.SlaveMovies[size_t(deck)]);
    const double rate = 1 + TempoFaderValue() / 10000.0;
    env.SetPreferredRate(deck, rate);
    env.SetPitch(deck, props.PitchLockOn ? 1.0 : rate);
    CueSong();
    if (env.NumberOfMoviesNeeded() == 2)
        WarmUp(loaded.id);
    else
        FinishLoad();
}

// The two-movie modes play the new movies silently for a moment so that their first real
// start is instant. The steps wait on a timer, never on the main thread, the deck still locked.
void QuendalF::WarmUp(uint64_t load) {
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    ShowTitleLine(ModLocalisation::Text_CacheingAudio());
    // Keys pressed meanwhile act once the deck is ready, as they did when the warm-up held the
    // main thread.
    HeldBackKeys::SetHolding(this, true);
    env.ZeroChannelVolume(Deck());
    env.StartMovie(Deck());
    if (!warmUp_) {
        warmUp_ = std::make_unique<Timer>(this);
        warmUp_->SetAction([this] { WarmUpStep(); });
    }
    warmUpLoad_ = load;
    warmUpPlaying_ = true;
    warmUp_->SetPeriod(kWarmUpPlayMs);
    warmUp_->SetMode(Timer::ModeSingle);
}

void QuendalF::WarmUpStep() {
    if (!StillLoading(warmUpLoad_) || !ModPrefs::myRack()) {
        HeldBackKeys::SetHolding(this, false);
        return;
    }
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    if (warmUpPlaying_) {
        warmUpPlaying_ = false;
        env.StopMovie(Deck());
        warmUp_->SetPeriod(kWarmUpSettleMs);
        warmUp_->SetMode(Timer::ModeSingle);
        return;
    }
    env.SetPosition(Deck(), props.LastCueLocation);
    env.PrerollMovie(Deck());
    FinishLoad();
}

void QuendalF::FinishLoad() {
    const LoadRecord loaded = *load_;
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    env.SetChannelGain(Deck());
    env.SetChannelVolume(Deck());
    RearmEndOfTrack();
    load_.reset();
    props.LockedWhilstLoading = false;
    ShowTitleLine(props.LoadNewTrack_PreviouslyDisplayedTrackText);
    DrawAllGraphics();
    if (loaded.followUp == 1)
        TryAndChangeTrack_Part2Succeeded();
    HeldBackKeys::SetHolding(this, false);
}

void QuendalF::RearmEndOfTrack() const {
    // An environment whose deck holds no master movie has no end to watch.
    if (const MovieRef& master = ModAmbiro::CheckedAmbiro().MasterMovies[size_t(Deck())])
        ModAmbiro::MasterMovieStop_RegisterCallback(Deck(), master->Handle());
}

void QuendalF::EmptyCDPlayer() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    // The load in flight ends here: its loader goes, a late outcome finds no record, and the
    // lock it set is cleared. A lock set before any load (a drop building its list) stays.
    if (load_) {
        ModSongLoader::CancelSongLoaderOfCDPlayer(Deck());
        load_.reset();
        props.LockedWhilstLoading = false;
        HeldBackKeys::SetHolding(this, false);
    }
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->RemoveMovie(Deck());
    loadedList_.reset();
    props.IsCued = props.IsPaused = props.IsPlaying = props.IsStuttering = false;
    props.PitchBendMode = 0;
    for (int i = 1; i <= 7; ++i)
        props.LastDrawnTimeDigits[size_t(i)] = -1;
    rack->Checked<RackText>(RackControls::CDCurrentTrackText, Deck())
        .SetText(ModLocalisation::Text_NoTrackLoaded());
    Refresh();
    CheckHider();
    Tell(QStringLiteral("ClearPlayState"));
    Tell(QStringLiteral("ClearTrackPosition"));
    if (props.myPlaylist)
        if (const std::shared_ptr<CDPlayerTrack> track = props.myPlaylist->CurrentTrack())
            track->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
    props.myPlaylist.reset();
}
