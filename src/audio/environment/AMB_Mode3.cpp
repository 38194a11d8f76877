/*
 * Supplies the stereo case of decks with two movies, where mix and cue can go to separate devices.
 * The inherited routing helpers receive the stereo mapping and the mode's channels, while the
 * movie number picks the device.
 */
#include "audio/environment/AMB_Mode3.h"

#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"

void AMB_Mode3::SetChannelOutput(int deck) {
    RouteDeckMovies(deck, ModQuicktimeExtensions::MapMovieToStereoDeviceChannels,
                    ModOutputs::Mode3MasterOutputChannel, ModOutputs::Mode3CueOutputChannel);
}

void AMB_Mode3::SetStutterOutput(int deck) {
    // RouteStutterMovie also sets the loop's gain and volume after the mapping, so neither is
    // needed here.
    RouteStutterMovie(deck, ModQuicktimeExtensions::MapMovieToStereoDeviceChannels,
                      ModOutputs::Mode3CueOutputChannel);
}

// The loop sounds on the cue side.
MovieRef AMB_Mode3::NewBlankStutterMovie(int deck) {
    // Any number but 1 selects the cue device in GetAudioDeviceUniqueID.
    return NewMovieFromProperties(GetAudioDeviceID(deck, 2));
}

int32_t AMB_Mode3::GetAudioDeviceID(int deck, int movieNumber) {
    return ModCoreAudioExtensions::GetAudioDeviceIDOrDefaultDeviceFromUniqueID(
        GetAudioDeviceUniqueID(deck, movieNumber));
}

QString AMB_Mode3::GetAudioDeviceUniqueID(int, int movieNumber) {
    return movieNumber == 1 ? ModOutputs::Mode3MasterOutputDeviceUniqueID
                            : ModOutputs::Mode3CueOutputDeviceUniqueID;
}
