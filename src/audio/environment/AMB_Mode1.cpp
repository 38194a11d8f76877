/*
 * Supplies the mono, single-device case of decks with two movies. The inherited RouteDeckMovies
 * and RouteStutterMovie do the routing and are handed the mono mapping with the mode's channels.
 */
#include "audio/environment/AMB_Mode1.h"

#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"

void AMB_Mode1::SetChannelOutput(int deck) {
    RouteDeckMovies(deck, ModQuicktimeExtensions::MapMovieToMonoDeviceChannel,
                    ModOutputs::Mode1MasterOutputChannel, ModOutputs::Mode1CueOutputChannel);
}

void AMB_Mode1::SetStutterOutput(int deck) {
    RouteStutterMovie(deck, ModQuicktimeExtensions::MapMovieToMonoDeviceChannel,
                      ModOutputs::Mode1CueOutputChannel);
}

MovieRef AMB_Mode1::NewBlankStutterMovie(int deck) {
    // The 2 stands for the cue side, where the loop sounds; in this mode either number leads to
    // the same device.
    return NewMovieFromProperties(GetAudioDeviceID(deck, 2));
}

int32_t AMB_Mode1::GetAudioDeviceID(int deck, int movieNumber) {
    return ModCoreAudioExtensions::GetAudioDeviceIDOrDefaultDeviceFromUniqueID(
        GetAudioDeviceUniqueID(deck, movieNumber));
}

QString AMB_Mode1::GetAudioDeviceUniqueID(int, int) {
    return ModOutputs::Mode1StereoOutputDeviceUniqueID;
}
