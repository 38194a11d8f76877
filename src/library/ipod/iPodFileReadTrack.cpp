/*
 * Hands a track's location to the base record only when the volume yields a URL.
 */
#include "library/ipod/iPodFileReadTrack.h"

void iPodFileReadTrack::SetLocation(const QString& location) {
    const QString url = volume_.FileURL(location);
    if (!url.isEmpty())
        iBaseFileReadTrack::SetLocation(url);
}
