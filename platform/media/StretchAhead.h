#pragma once
// One worker thread that runs Rubber Band's chunk work ahead of need, off the audio thread.
//
// A stretcher's Rubber Band object is used by one thread at a time: its caller (the audio
// thread while a pass can reach it) or, when the caller lends it, this worker. At the end of a
// pass the caller reads the source for the next chunk and lends the stretcher; the worker
// claims it, processes that input into the stretcher's look-ahead ring and gives it back. The
// caller takes a lent stretcher back at its next call if the worker has not claimed it yet, and
// lends it again while its ring holds enough, else works inline; while the worker still works on
// it, the caller plays what the ring holds and never waits: a pass the ring cannot fill counts a
// late block, and its player plays a plain resample of the source in place of the frames
// missing (no silence).
//
// The audio thread only loads and swaps atomics here: no lock, no allocation, no system call.
#include <atomic>
#include <cstdint>

namespace platform::media {

class RubberBandTimeStretcher;

class StretchAhead {
public:
    static constexpr int32_t kNoSlot = -1;
    static constexpr int32_t kSlots = 128;

    // A slot for a stretcher (kNoSlot when all are taken: that stretcher always works inline).
    // Starts the worker at the first call. Off the audio thread.
    static int32_t Register(RubberBandTimeStretcher* stretcher);
    // Settles the slot and frees it. Off the audio thread.
    static void Unregister(int32_t slot);

    // The caller's side. Lend: the caller holds the stretcher and hands it over.
    static void Lend(int32_t slot) noexcept;
    // Takes a lent stretcher back unless the worker has claimed it: true when the caller holds it.
    static bool Reclaim(int32_t slot) noexcept;
    // Waits until the worker is done with it, then holds it. Off the audio thread.
    static void Settle(int32_t slot) noexcept;

    // Passes the ring could not fill because the worker had not finished in time, since start.
    static uint64_t LateBlocks() noexcept;
    static void CountLateBlock() noexcept;

    // Turns lending on or off for the whole program (on by default); stretchers already lent
    // are worked or taken back as usual.
    static void SetEnabled(bool enabled) noexcept;
    static bool Enabled() noexcept;

    // For tests: while paused, the worker claims nothing; while held, it claims what is lent but
    // does not work on it, as if it were late. Claimed: the worker has it; Lent: lent and not yet
    // given back; in use: the slots registered stretchers hold.
    static void PauseClaimsForTest(bool pause) noexcept;
    static void HoldClaimedForTest(bool hold) noexcept;
    static bool ClaimedForTest(int32_t slot) noexcept;
    static bool LentForTest(int32_t slot) noexcept;
    static int32_t SlotsInUseForTest() noexcept;
};

} // namespace platform::media
