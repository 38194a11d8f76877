#pragma once
// The native record of one DJInsert object: the deck EQ put into one movie's sound track as
// a track insert. It owns a ten-band graphic EQ matched to the movie's playback format; the
// bass, mid and treble controls each drive a group of its bands (0-3, 4-6, 7-9).
//
// Threads: everything here runs on the main thread, where the program creates, sets up and
// releases the object and where the engine registers, removes and finalizes its inserts.
// Only the insert's process callback (DJInsertCallbacks.h) runs on the device's audio thread;
// the band setters may run while it does (the unit takes gains without locks).
#include "platform/audio/GraphicEQ.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Ambiro {

class DJInsertData {
public:
    DJInsertData() = default;
    // Takes the insert out of its movie's sound track first (the engine then finalizes it, and
    // none of its callbacks runs any more), then closes a unit still open.
    ~DJInsertData();
    DJInsertData(const DJInsertData&) = delete;
    DJInsertData& operator=(const DJInsertData&) = delete;

    // The movie whose audio the insert serves: set by the program before Initialise; the
    // insert is registered on, and removed from, this movie's first sound track.
    int64_t inMovieHandle = 0;

    // Opens the unit for the movie's playback format: the channels of its sound track at the
    // sample rate its inserts run at. 0, or the first failing status: -1 for a movie without
    // a sound track, the media layer's status, GraphicEQ::kErrInvalidFormat for a format the
    // unit cannot take, -108 without memory, -50 while a unit is open already. A failure
    // leaves no unit open.
    int32_t Initialise();

    // Gains in dB, clamped to the unit's range (GraphicEQ::kMinGainDB..kMaxGainDB). 0, or -1
    // without an open unit, or the unit's status for a NaN gain (the bands keep their gains).
    int32_t SetBass(float gainDB);
    int32_t SetMid(float gainDB);
    int32_t SetTreble(float gainDB);

    // The open unit, null before Initialise and after finalize. Any thread.
    platform::GraphicEQ* Unit() const { return unit_.load(std::memory_order_acquire); }
    // Closes the unit (the insert's finalize: its last process has returned).
    void CloseUnit();

private:
    int32_t SetBands(int first, int last, float gainDB);

    std::unique_ptr<platform::GraphicEQ> owner_;
    // The same unit for the audio thread and the setters; published once it is ready.
    std::atomic<platform::GraphicEQ*> unit_{nullptr};
};

} // namespace Ambiro
