// Construction, the players and the operations whose base version does nothing.
#include "audio/environment/AMB_Base.h"

#include "audio/environment/DeckIndex.h"
#include "audio/environment/MovieTasking.h"
#include "roles/rack/Rack.h"

#include <QObject>

AMB_Base::AMB_Base(bool inInitialiseMoviePlayers) {
    // Nothing else tasks the movies between long loops, so callbacks would wait for one.
    tasking_ = StartMovieTasking([this] { TaskAllChannels(); });
    // During this constructor the call reaches AMB_Base's own version, even for an object of a
    // derived class, whose override is not yet in effect.
    if (inInitialiseMoviePlayers)
        InitialiseMoviePlayers();
}

// Defined here because the header only forward-declares QObject, and destroying tasking_ needs the
// full type. As the last member declared, tasking_ is destroyed first, while the movies its
// callback works on still exist.
AMB_Base::~AMB_Base() = default;

void AMB_Base::InitialiseMoviePlayers() {
    // Fetched before any slot is written, so a missing rack raises its error with the player
    // arrays unchanged.
    const Rack& rack = ModPrefs::CheckedRack();
    for (int deck = 1; deck <= 4; ++deck) {
        MasterMoviePlayers[size_t(deck)] =
            rack.Find<MasterMoviePlayer>(RackControls::MasterCDSoundPlayer, deck);
        SlaveMoviePlayers[size_t(deck)] = rack.Find<SlaveMoviePlayer>(RackControls::SlaveCDSoundPlayer, deck);
        StutterMoviePlayers[size_t(deck)] =
            rack.Find<StutterMoviePlayer>(RackControls::StutterCDSoundPlayer, deck);
    }
}

// The reference carries no ownership: do not keep it across a call that replaces or removes the
// deck's movie.
Movie& AMB_Base::CheckedMasterMovie(int deck) const {
    const MovieRef& movie = AtDeck(MasterMovies, deck);
    if (!movie)
        throw NilObjectException(QStringLiteral("Deck %1 has no master movie").arg(deck));
    return *movie;
}

bool AMB_Base::MovieIsLoaded(int) {
    return false;
}

int AMB_Base::NumberOfMoviesNeeded() {
    return 0;
}

bool AMB_Base::UsesInternalMixerAndCrossfader() {
    return false;
}

int32_t AMB_Base::GetAudioDeviceID(int, int) {
    return 0;
}

QString AMB_Base::GetAudioDeviceUniqueID(int, int) {
    return QString();
}

// A mode that does not override one of these ignores the call, and the deck number is not checked.
void AMB_Base::SetPosition(int, double) {}
void AMB_Base::PrerollMovie(int) {}
void AMB_Base::SyncPosition(int) {}
void AMB_Base::SetBassAndTreble(int, int, int) {}
void AMB_Base::SetChannelVolume(int) {}
void AMB_Base::SetChannelGain(int) {}
void AMB_Base::ZeroChannelVolume(int) {}
void AMB_Base::SetEQTreble(int, float) {}
void AMB_Base::SetEQBass(int, float) {}
void AMB_Base::SetEQMid(int, float) {}
void AMB_Base::SetStutterOutput(int) {}
void AMB_Base::SetStutterGain(int) {}
void AMB_Base::SetStutterVolume(int) {}
void AMB_Base::PostLoadInitialisation(int) {}
void AMB_Base::SetChannelOutput(int) {}

// Goes through the virtual single-deck call, so a class that overrides SetChannelVolume gets all
// four decks without replacing this loop.
void AMB_Base::SetAllChannelVolumes() {
    for (int deck = 1; deck <= 4; ++deck)
        SetChannelVolume(deck);
}

void AMB_Base::SetAllStutterVolumes() {
    for (int deck = 1; deck <= 4; ++deck)
        SetStutterVolume(deck);
}

// Callers must give both levels a value beforehand, since the 0 returned does not mean they were
// written.
int32_t AMB_Base::GetAudioLevels(int, bool, int32_t&, int32_t&) {
    return 0;
}

MovieRef AMB_Base::NewBlankStutterMovie(int) {
    return nullptr;
}
