#pragma once
// Routing a deck's movies to device channels, as every output mode does it: one of the
// movie layer's two mappings (ModQuicktimeExtensions) and the box that tells the user when
// one fails.
#include <QString>
#include <cstdint>

// MapMovieToMonoDeviceChannel or MapMovieToStereoDeviceChannels: 0, or the failing status.
using ChannelRoute = int32_t (*)(int32_t movie, int channel);

// A negative status shows the error box "<text> <deck> (<status>)"; the movie keeps the
// routing it had.
void ShowRoutingFailure(const QString& text, int deck, int32_t status);
