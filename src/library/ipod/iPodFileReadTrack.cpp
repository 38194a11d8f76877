#include "library/ipod/iPodFileReadTrack.h"

#include "library/ipod/iPodLocation.h"

void iPodFileReadTrack::SetLocation(const QString& location) {
    if (Volume.IsNil())
        return;
    const QString url = iPodLocation::FileURL(Volume, location);
    if (!url.isEmpty())
        iBaseFileReadTrack::SetLocation(url);
}
