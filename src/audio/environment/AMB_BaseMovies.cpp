// The decks' movies: adopting the song loader's movies, letting go of everything a deck
// held, blank movies on a device, channel counts.
#include "audio/CAAudioDevice.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/NativeBytes.h"
#include "audio/QTAudioContextInsert.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "audio/environment/AMB_Base.h"
#include "audio/environment/DeckIndex.h"
#include "audio/environment/ModAmbiro.h"
#include "fourcc/FourCC.h"
#include "roles/rack/Rack.h"

using platform::FourCC;

// Its status is of no use here.
void AMB_Base::RemoveDJInsert(const MovieRef& movie, std::shared_ptr<DJInsert>& insert) {
    // A null movie or insert means nothing is registered, so the call changes nothing.
    if (!movie || !insert)
        return;
    // The handle comes from the insert itself, which recorded it before registration, and 1 is the
    // track number used there too. The insert is released only after it is off the track, because
    // the registration was made with its raw pointer.
    QTAudioContextInsert::RemoveTrackInsert(insert.get(), insert->inMovieHandle(), 1);
    insert.reset();
}

// Puts new movies in a deck's slots. A handle of zero or below means none was supplied, and that
// slot keeps the movie it had; its insert is taken off all the same.
void AMB_Base::ConvertMovieHandlesToMovies(int deck, int64_t handle1, int64_t handle2) {
    ModAmbiro::MasterMovieStop_RemoveCallback(deck);
    // The inserts come off first, while the slots still hold the movies they sit on.
    RemoveDJInsert(AtDeck(MasterMovies, deck), MasterDJInserts[size_t(deck)]);
    RemoveDJInsert(SlaveMovies[size_t(deck)], SlaveDJInserts[size_t(deck)]);
    if (handle1 > 0)
        MasterMovies[size_t(deck)] = Movie::OpenMovieHandleMBS(handle1);
    if (handle2 > 0)
        SlaveMovies[size_t(deck)] = Movie::OpenMovieHandleMBS(handle2);
}

// Empties the deck side by side, each only where its player exists: the insert comes off, the
// player lets go of the movie, and last the deck drops its own reference. The stutter loop has
// neither insert nor slot, so clearing its player is enough.
void AMB_Base::RemoveMovie(int deck) {
    ModAmbiro::MasterMovieStop_RemoveCallback(deck);
    if (MoviePlayerControl* player = AtDeck(MasterMoviePlayers, deck)) {
        RemoveDJInsert(MasterMovies[size_t(deck)], MasterDJInserts[size_t(deck)]);
        player->SetMovie(nullptr);
        MasterMovies[size_t(deck)].reset();
    }
    if (MoviePlayerControl* player = SlaveMoviePlayers[size_t(deck)]) {
        RemoveDJInsert(SlaveMovies[size_t(deck)], SlaveDJInserts[size_t(deck)]);
        player->SetMovie(nullptr);
        SlaveMovies[size_t(deck)].reset();
    }
    if (MoviePlayerControl* player = StutterMoviePlayers[size_t(deck)])
        player->SetMovie(nullptr);
    // The flag described the movie just removed. Left set, it would make PostLoadInitialisation
    // skip the inserts for the next one.
    MovieIsAProtectedAAC[size_t(deck)] = false;
    if (const Rack* rack = ModPrefs::myRack()) {
        for (const std::string_view knob :
             {RackControls::ChannelLow, RackControls::ChannelMid, RackControls::ChannelHi})
            rack->Checked<RackKnob>(knob, deck).CurrentMovieHasChanged();
    }
}

// Makes an empty, active movie whose sound goes to the given device. The result is null when the
// device has no unique ID, or when the context or the movie cannot be made.
MovieRef AMB_Base::NewMovieFromProperties(int32_t deviceID) {
    const QString uniqueID = CAAudioDevice(deviceID).UniqueID();
    int32_t context = 0;
    // The context is requested only for a non-empty ID, and a failed request leaves nothing to
    // release.
    if (uniqueID.isEmpty() ||
        ModQuicktimeExtensions::QTAudioContextCreateForAudioDevice(uniqueID, context) != 0)
        return nullptr;
    std::vector<ModQuicktimeExtensions::QTNewMoviePropertyElement> properties{
        {FourCC("mprp"), FourCC("actv"), QByteArray(1, '\1'), 0},
        {FourCC("ctxt"), FourCC("audi"), NativeBytes::Of(context), 0},
    };
    int32_t handle = 0;
    MovieRef movie;
    // A failure here leaves the movie null but still reaches the release below, so the context is
    // not leaked.
    if (ModQuicktimeExtensions::QTNewMovieFromProperties(properties, handle) == 0)
        movie = Movie::OpenMovieHandleMBS(handle);
    // The movie holds its own reference to the context.
    ModQuicktimeExtensions::QTAudioContextRelease(context);
    return movie;
}

int32_t AMB_Base::NumberOfChannelsInTrack(int32_t movie, int32_t trackIndex) {
    uint32_t valueType = 0;
    int size = 0;
    double flags = 0;
    // A channel layout varies in length, so its size is asked first and passed to the second call.
    ModQuicktimeExtensions::QTGetTrackPropertyInfo(movie, trackIndex, FourCC("audi"), FourCC("tlay"),
                                                   valueType, size, flags);
    QByteArray layout;
    int sizeUsed = 0;
    ModQuicktimeExtensions::QTGetTrackProperty(movie, trackIndex, FourCC("audi"), FourCC("tlay"), size,
                                               layout, sizeUsed);
    // No sound track there: no layout, no channels.
    const auto channels = CAAudioChannelLayout::FromBytes(layout);
    return channels ? int32_t(channels->GetNumberOfAudioChannels()) : 0;
}

// Depends on the output mode and the track, not on the deck. In mode 1 a stereo track gives 0.7,
// about 3 dB down, and a mono track 1.0; in mode 3 both give 1.0 without the track being asked.
double AMB_Base::GetMultiplicativeGainModifier(int, int32_t movie, int32_t trackIndex) {
    // Modes 1 and 2 play a deck on one mono channel: a track of more channels is mixed
    // down there and needs taking down to keep its level.
    if (ModOutputs::OutputMode == 1 || ModOutputs::OutputMode == 2)
        return NumberOfChannelsInTrack(movie, trackIndex) > 1 ? 0.7 : 1.0;
    return 1.0;
}
