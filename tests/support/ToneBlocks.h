#pragma once
// Judges a recording of a sine tone block by block, as a listener hears damage: every 20 ms
// block (and every block half way between two, so that a fault on a block's edge is inside
// another) is fitted with the tone it should hold; a block the tone does not fit (a jump, a
// gap, a burst of noise) is damaged. Also the runs of exact digital silence and where the
// sound starts and ends.
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr double kToneBlockSeconds = 0.020;
// A block whose residue after the fit is this far below the tone is whole (-26 dB): a jump of
// the sound by a fraction of a period leaves far more, an interpolator's or a time stretcher's
// colouring of a steady tone far less.
inline constexpr double kToneBlockResidue = 0.05;
// Runs of exact zeros this long or longer (0.2 ms at 44.1 kHz) are gaps.
inline constexpr size_t kSilentRunFrames = 9;

struct ToneJudgement {
    size_t soundStart = 0; // the first frame that is not zero
    size_t soundEnd = 0;   // past the last frame that is not zero
    int blocks = 0;        // blocks judged between soundStart and soundEnd
    int damagedBlocks = 0;
    int silentRuns = 0;      // runs of kSilentRunFrames exact zeros or more in the sound
    double worstResidue = 0; // the largest residue of a block, relative to its tone
    double startPhase = 0;   // the tone's phase at soundStart (radians, -pi .. pi; sine: 0)
    std::string firstDamage; // where the first damaged block or silent run is, for a message
};

// `signal` at `sampleRate`, holding a sine of `frequency` Hz from its first sound to its last.
// Blocks within `edgeSeconds` of the sound's start or end are not fitted (a time stretcher's
// window builds up over its first window and dies away over its last); the silence, the start
// and the end are judged all the same.
ToneJudgement JudgeTone(const std::vector<float>& signal, int sampleRate, double frequency,
                        double edgeSeconds = 0);

// A 20 ms block of a recording as heard at the pitch it holds.
struct PitchedBlock {
    double hz = 0;      // the pitch of the tone it holds
    double residue = 0; // what a sine at that pitch leaves, relative to the sine (as above)
};

// The block of `signal` from frame `first`, fitted with a sine within 25 Hz of `frequency` at
// the pitch it holds: the phase step between the block's halves gives the pitch, within a few
// hundredths of a percent for a clean tone.
PitchedBlock PitchedBlockAt(const std::vector<float>& signal, int sampleRate, double frequency, size_t first);

} // namespace testsupport
