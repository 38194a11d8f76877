/*
 * Measures how well stretches of a recording match a sine, using least-squares fits. JudgeTone
 * finds the sounding range, fits half-overlapping blocks inside it, then scans the same range for
 * runs of zeros. PitchedBlockAt compares the phases of two half blocks to correct the expected
 * pitch, then fits the whole block again at the corrected one. FitTone does no bounds check, so
 * its callers must keep first + frames within the signal.
 */
#include "support/ToneBlocks.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

struct Fit {
    double residue = 0; // the residue's RMS over the fitted tone's RMS
    double phase = 0;   // of the fitted sine at the block's first frame
};

// Least squares of a sin(wt) + b cos(wt) over signal[first, first + frames).
Fit FitTone(const std::vector<float>& signal, size_t first, size_t frames, double w) {
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double s = std::sin(w * double(i)), c = std::cos(w * double(i)), y = signal[first + i];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    // The determinant of the normal equations. It is zero when sine and cosine cannot be told
    // apart, as with no frames, one frame or w = 0; the default Fit is then returned.
    const double det = ss * cc - sc * sc;
    Fit fit;
    if (det <= 0)
        return fit;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double residue = 0, tone = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double model = a * std::sin(w * double(i)) + b * std::cos(w * double(i));
        residue += (signal[first + i] - model) * (signal[first + i] - model);
        tone += model * model;
    }
    // A block of pure zeros fits a tone of zero; 1.0 puts it above kToneBlockResidue, so it counts
    // as damaged.
    fit.residue = tone > 0 ? std::sqrt(residue / tone) : 1.0;
    // a sin(wt) + b cos(wt) equals R sin(wt + phase); a = 0, b = 1 gives pi/2.
    fit.phase = std::atan2(b, a);
    return fit;
}

} // namespace

ToneJudgement JudgeTone(const std::vector<float>& signal, int sampleRate, double frequency,
                        double edgeSeconds) {
    ToneJudgement j;
    const auto sounding = [](float x) { return x != 0.0f; };
    const auto first = std::find_if(signal.begin(), signal.end(), sounding);
    if (first == signal.end())
        return j;
    j.soundStart = size_t(first - signal.begin());
    // The reverse search gives one past the last sounding frame: if that is index 9 of 12 frames,
    // 12 - 2 = 10.
    j.soundEnd = size_t(signal.rend() - std::find_if(signal.rbegin(), signal.rend(), sounding));
    const double w = 2 * M_PI * frequency / sampleRate;
    const auto block = size_t(std::lround(kToneBlockSeconds * sampleRate));
    const auto edge = size_t(std::lround(edgeSeconds * sampleRate));
    j.startPhase = j.soundStart + block <= j.soundEnd ? FitTone(signal, j.soundStart, block, w).phase : 0;
    // At 44.1 kHz a block is 882 frames and the step 441; 2000 sounding frames without edges give
    // blocks at offsets 0, 441 and 882.
    for (size_t at = j.soundStart + edge; at + block + edge <= j.soundEnd; at += block / 2) {
        const Fit fit = FitTone(signal, at, block, w);
        ++j.blocks;
        j.worstResidue = std::max(j.worstResidue, fit.residue);
        if (fit.residue > kToneBlockResidue) {
            if (j.damagedBlocks++ == 0 && j.firstDamage.empty())
                j.firstDamage = "a damaged block at " + std::to_string(double(at) / sampleRate) + " s";
        }
    }
    size_t run = 0;
    // The pass at soundEnd must not read signal[i], which may lie past the vector's end; the bound
    // is tested first.
    for (size_t i = j.soundStart; i <= j.soundEnd; ++i) {
        if (i < j.soundEnd && signal[i] == 0.0f) {
            ++run;
            continue;
        }
        // firstDamage may already name a damaged block, which then stays even if this silence is
        // earlier in time.
        if (run >= kSilentRunFrames && j.silentRuns++ == 0 && j.firstDamage.empty())
            j.firstDamage = "silence at " + std::to_string(double(i - run) / sampleRate) + " s";
        run = 0;
    }
    return j;
}

PitchedBlock PitchedBlockAt(const std::vector<float>& signal, int sampleRate, double frequency,
                            size_t first) {
    const double w = 2 * M_PI * frequency / sampleRate;
    const auto half = size_t(std::lround(kToneBlockSeconds * sampleRate)) / 2;
    // A sine of w' fitted with one of w moves on by w' over a half, where w's would by w.
    const double step = FitTone(signal, first + half, half, w).phase - FitTone(signal, first, half, w).phase;
    // remainder drops whole turns from the phase difference. A 1010 Hz tone fitted at 1000 Hz
    // gains 0.628 radians over a 10 ms half, which becomes 10 Hz.
    const double off = std::remainder(step - w * double(half), 2 * M_PI) / double(half);
    PitchedBlock block;
    block.hz = (w + off) * sampleRate / (2 * M_PI);
    block.residue = FitTone(signal, first, 2 * half, w + off).residue;
    return block;
}

} // namespace testsupport
