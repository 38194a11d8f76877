#pragma once
// A track of a phone on its way into the song database: its location becomes the track's path
// in the phone's file service, from which the song loader copies it.
#include "library/sources/iBaseFileReadTrack.h"

class iPhoneFileReadTrack : public iBaseFileReadTrack {
public:
    using iBaseFileReadTrack::iBaseFileReadTrack;

    // `location` is the path on the phone with ":" between the names; stored with "/" in their
    // place (a leading ":" gives an absolute path). A location naming "." or ".." stays blank:
    // it would reach outside the music the phone offers.
    void SetLocation(const QString& location) override;

    // The stored form of `location`; empty when it is refused.
    static QString PhonePath(const QString& location);
};
