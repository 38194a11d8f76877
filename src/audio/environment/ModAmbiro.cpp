#include "audio/environment/ModAmbiro.h"

#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/AMB_Mode3.h"
#include "audio/environment/DeckIndex.h"
#include "core/App.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "roles/rack/Rack.h"

namespace ModAmbiro {

namespace media = platform::media;

std::unique_ptr<AMB_Base> Ambiro;
std::array<int32_t, 5> MasterMovieStop_CallbackPointer{};
std::array<media::CallBackProc, 5> MasterMovieStop_ProcUPP{};
std::array<int32_t, 5> SlaveMoviesCallBackPointer{};
std::array<media::CallBackProc, 5> SlaveMoviesProcUPP{};

namespace {

// The procedure a callback record calls. An exception must not unwind through the movie
// layer's MoviesTask: it goes to the unhandled-exception report, as one raised in any other
// event of the program would.
media::CallBackProc Delivered(void (*procedure)(int32_t, int64_t)) {
    return [procedure](int32_t callBack, int64_t refCon) {
        try {
            procedure(callBack, refCon);
        } catch (...) {
            if (App* app = App::Instance())
                app->Event_UnhandledException(std::current_exception());
        }
    };
}

void Dispose(int32_t& record, media::CallBackProc& procedure) {
    if (record != 0) {
        media::CancelCallBack(record);
        media::DisposeCallBack(record);
        record = 0;
    }
    procedure = nullptr;
}

void ArmStop(int deck) {
    media::CallMeWhen(MasterMovieStop_CallbackPointer[size_t(deck)], MasterMovieStop_ProcUPP[size_t(deck)],
                      deck, media::kTriggerAtStop, 0, 0);
}

// The end-of-track callback only.
void RemoveStopCallback(int deck) {
    Dispose(AtDeck(MasterMovieStop_CallbackPointer, deck), MasterMovieStop_ProcUPP[size_t(deck)]);
}

// The deck a callback's reference value names.
int DeckOf(int64_t refCon) {
    if (refCon < 1 || refCon > 4)
        throw OutOfBoundsException(QStringLiteral("No deck %1").arg(refCon));
    return int(refCon);
}

} // namespace

AMB_Base& CheckedAmbiro() {
    if (!Ambiro)
        throw NilObjectException(QStringLiteral("There is no audio environment"));
    return *Ambiro;
}

void InitialiseAmbiro(bool inInitialiseMoviePlayers) {
    Ambiro.reset();
    switch (ModOutputs::OutputMode) {
    case 1:
        Ambiro = std::make_unique<AMB_Mode1>(inInitialiseMoviePlayers);
        break;
    case 2:
    case 4:
        Ambiro = std::make_unique<AMB_Mode2or4>(inInitialiseMoviePlayers);
        break;
    default:
        Ambiro = std::make_unique<AMB_Mode3>(inInitialiseMoviePlayers);
        break;
    }
}

void MasterMovieStop_RegisterCallback(int deck, int32_t movie) {
    // A second registration would leave two armed: two procedures at one end. The slaving
    // set up just before by the same load stays.
    RemoveStopCallback(deck);
    int32_t timeBase = 0;
    media::GetMovieTimeBase(movie, &timeBase);
    int32_t record = 0;
    media::NewCallBack(timeBase, media::kCallBackAtExtremes, &record);
    MasterMovieStop_CallbackPointer[size_t(deck)] = record;
    MasterMovieStop_ProcUPP[size_t(deck)] = Delivered(MasterMovieStop_CallbackProc);
    ArmStop(deck);
}

void MasterMovieStop_RemoveCallback(int deck) {
    RemoveStopCallback(deck);
    // The slaving callback goes with the master movie's end-of-track callback: it holds the
    // old master's clock, and a firing queued for an emptied deck has no cue movie to start.
    SlaveMovies_RemoveCallback(deck);
}

void MasterMovieStop_RemoveAllCallbacks() {
    for (int deck = 1; deck <= 4; ++deck)
        MasterMovieStop_RemoveCallback(deck);
}

void MasterMovieStop_CallbackProc(int32_t, int64_t inRefCon) {
    const int deck = DeckOf(inRefCon);
    AMB_Base& ambiro = CheckedAmbiro();
    ambiro.RateCheck(deck);
    const MovieRef& master = ambiro.MasterMovies[size_t(deck)];
    if (!master)
        throw NilObjectException(QStringLiteral("Deck %1 has no master movie").arg(deck));
    media::SetMovieRate(master->Handle(), 0);
    ambiro.RateCheck(deck);
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    RackDeck& player = rack->Checked<RackDeck>(RackControls::CDPlayer, deck);
    const RackJogWheel& jogWheel = rack->Checked<RackJogWheel>(RackControls::CDJogWheel, deck);
    bool rearm = true;
    if (jogWheel.MovingOuterDial() && jogWheel.outerAngle() < 0) {
        // Scanned backwards to the start of the track.
        rack->Checked<RackJogWheel>(RackControls::CDJogWheel, deck).JogWheelStop();
        player.CueSong();
    } else if (!player.IsPlaying()) {
        // Paused or cued: the movie only stops.
    } else if (player.PlayMode() == RackDeck::kContinuous) {
        player.RunNewAutoTrackStarter();
        rearm = false;
    } else if (player.PlayMode() == RackDeck::kLoop) {
        player.CueSong();
        player.PlayPauseSong();
    } else if (player.PlayMode() == RackDeck::kNext) {
        player.CueSong();
        player.RunNewAutoTrackStarter();
        rearm = false;
    } else {
        player.SetIsPaused();
        player.CueSong();
    }
    // The next track's load registers a callback of its own.
    if (rearm && MasterMovieStop_CallbackPointer[size_t(deck)] != 0)
        ArmStop(deck);
}

void Slaved_Shared_EnslaveMovies(int deck, int32_t master, int32_t cue) {
    SlaveMovies_RemoveCallback(deck);
    int32_t masterBase = 0;
    media::GetMovieTimeBase(master, &masterBase);
    int32_t scale = 0;
    media::GetMovieTimeScale(master, &scale);
    media::SetMovieMasterTimeBase(cue, masterBase);
    int32_t record = 0;
    media::NewCallBack(masterBase, media::kCallBackAtTime, &record);
    SlaveMoviesCallBackPointer[size_t(deck)] = record;
    SlaveMoviesProcUPP[size_t(deck)] = Delivered(SlaveMovies_CallbackProc);
    media::CallMeWhen(record, SlaveMoviesProcUPP[size_t(deck)], deck, media::kTriggerTimeFwd, 0, scale);
}

void SlaveMovies_RemoveCallback(int deck) {
    Dispose(AtDeck(SlaveMoviesCallBackPointer, deck), SlaveMoviesProcUPP[size_t(deck)]);
}

void SlaveMovies_CallbackProc(int32_t, int64_t inRefCon) {
    const int deck = DeckOf(inRefCon);
    AMB_Base& ambiro = CheckedAmbiro();
    ambiro.RateCheck(deck);
    if (const Rack* rack = ModPrefs::myRack()) {
        const SlaveMoviePlayer& cuePlayer =
            rack->Checked<SlaveMoviePlayer>(RackControls::SlaveCDSoundPlayer, deck);
        // A deck emptied meanwhile has no cue movie to start.
        if (const MovieRef& cue = cuePlayer.Movie()) {
            int32_t preferred = 0;
            media::GetMoviePreferredRate(cue->Handle(), &preferred);
            media::SetMovieRate(cue->Handle(), preferred);
        }
    }
    ambiro.RateCheck(deck);
}

} // namespace ModAmbiro
