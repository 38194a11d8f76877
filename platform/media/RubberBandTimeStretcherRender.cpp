// The render path of the Rubber Band stretcher: the caller's (the audio thread while a pass can
// reach it), and the StretchAhead worker's while the stretcher is lent to it. Rubber Band in
// real-time mode allocates nothing after construction while no call passes more than the
// maximum process size set there.
#include "media/RubberBandTimeStretcher.h"

#include "media/StretchAhead.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <rubberband/RubberBandStretcher.h>

namespace platform::media {

namespace {

std::atomic<uint64_t> primedInPasses{0};
std::atomic<uint64_t> workedInPasses{0};

} // namespace

uint64_t RubberBandTimeStretcher::PrimedInPasses() noexcept {
    return primedInPasses.load(std::memory_order_relaxed);
}

uint64_t RubberBandTimeStretcher::WorkedInPasses() noexcept {
    return workedInPasses.load(std::memory_order_relaxed);
}

void RubberBandTimeStretcher::reset(SourceReader&, double) noexcept {
    owed_ = 0;
    resetPending_ = true; // at once when the caller holds it, else once the worker is done
    if (StretchAhead::Reclaim(aheadSlot_))
        resetNow();
}

void RubberBandTimeStretcher::resetNow() noexcept {
    // The finer engine keeps the hops of the ratios it has at a reset for its first chunk's phase
    // advance: reset at the ratios a new stretcher starts from, so that a start sounds the same
    // whatever played before it.
    setRatios(1.0, 1.0);
    stretcher_->reset();
    primed_ = false; // the start pad is fed at the next process, once the ratios are known
    toDrop_ = 0;
    staged_ = false;
    aheadRead_.store(aheadWritten_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    resetPending_ = false;
}

double RubberBandTimeStretcher::TimeRatio(double tempo, double pitch) noexcept {
    // Rubber Band takes a stretch of exactly 1 (within 1e-7) for a sign that it may pass its input
    // through: a fifth of a second in, it moves every partial's phase back to the input's, a jump
    // in the sound. A deck back at normal speed plays this much faster instead (its sound leads
    // its clock by under a millisecond an hour), on the side of 1 that the finer engine's short
    // window steps through without looking ahead, as it does above normal speed.
    constexpr double kOffUnity = 2e-7;
    const double timeRatio = 1.0 / tempo;
    return std::abs(timeRatio * pitch - 1.0) < kOffUnity ? (1.0 - kOffUnity) / pitch : timeRatio;
}

void RubberBandTimeStretcher::setRatios(double tempo, double pitch) noexcept {
    const double timeRatio = TimeRatio(tempo, pitch);
    if (timeRatio == timeRatio_ && pitch == pitchScale_)
        return;
    // Each setting resizes on its own: the ratios between the two must keep the FFT size too.
    const bool tempoFirst = covers(tempo, pitchScale_);
    if (tempoFirst && timeRatio != timeRatio_)
        stretcher_->setTimeRatio(timeRatio_ = timeRatio);
    if (pitch != pitchScale_)
        stretcher_->setPitchScale(pitchScale_ = pitch);
    if (timeRatio != timeRatio_)
        stretcher_->setTimeRatio(timeRatio_ = timeRatio);
}

void RubberBandTimeStretcher::prime() noexcept {
    // Silence before the first frame, and the delay it causes thrown away, so that the first
    // output frame is the source at the head.
    for (int32_t c = 0; c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], kFeedFrames, 0.0f);
    for (auto pad = int64_t(stretcher_->getPreferredStartPad()); pad > 0;) {
        const auto count = int32_t(std::min<int64_t>(pad, kFeedFrames));
        processBlocks(count);
        pad -= count;
    }
    toDrop_ = int64_t(stretcher_->getStartDelay()) + hiddenDelay_;
    primed_ = true;
}

void RubberBandTimeStretcher::processBlocks(int32_t frames) noexcept {
    std::array<const float*, SourceReader::kMaxChannels> block{};
    for (int32_t done = 0; done < frames; done += kBlockFrames) {
        for (int32_t c = 0; c < channels_; ++c)
            block[size_t(c)] = inputPlanes_[size_t(c)] + done;
        stretcher_->process(block.data(), size_t(std::min(kBlockFrames, frames - done)), false);
    }
}

void RubberBandTimeStretcher::readInput(SourceReader& source, int32_t frames) noexcept {
    source.read(inputPlanes_.data(), frames);
    for (int32_t c = source.channels(); c < channels_; ++c)
        std::fill_n(inputPlanes_[size_t(c)], frames, 0.0f);
}

void RubberBandTimeStretcher::retrieveAhead() noexcept {
    float* target[SourceReader::kMaxChannels];
    for (int available = stretcher_->available(); available > 0; available = stretcher_->available()) {
        if (toDrop_ > 0) {
            const auto count = size_t(std::min<int64_t>({toDrop_, available, kFeedFrames}));
            stretcher_->retrieve(inputPlanes_.data(), count);
            toDrop_ -= int64_t(count);
            continue;
        }
        const uint64_t written = aheadWritten_.load(std::memory_order_relaxed);
        const uint64_t read = aheadRead_.load(std::memory_order_acquire);
        const auto at = int32_t(written % kAheadFrames);
        // Up to the ring's end at most: the next round goes on from its start.
        const int32_t count =
            std::min({available, kAheadFrames - int32_t(written - read), kAheadFrames - at});
        if (count <= 0)
            return;
        for (int32_t c = 0; c < channels_; ++c)
            target[c] = aheadPlanes_[size_t(c)] + at;
        stretcher_->retrieve(target, size_t(count));
        aheadWritten_.store(written + uint64_t(count), std::memory_order_release);
    }
}

int32_t RubberBandTimeStretcher::aheadAvailable() const noexcept {
    return int32_t(aheadWritten_.load(std::memory_order_acquire) -
                   aheadRead_.load(std::memory_order_relaxed));
}

int32_t RubberBandTimeStretcher::takeAhead(float* const* out, int32_t frames) noexcept {
    const int32_t count = peekAhead(out, frames);
    dropAhead(count);
    return count;
}

void RubberBandTimeStretcher::skipOwed(bool holding) noexcept {
    const auto skipped = int32_t(std::min<int64_t>(owed_, aheadAvailable()));
    dropAhead(skipped);
    owed_ -= skipped;
    if (holding) {
        toDrop_ += owed_;
        owed_ = 0;
    }
}

void RubberBandTimeStretcher::lendAhead(SourceReader& source, int32_t wanted) noexcept {
    if (stretcher_->available() > 0) { // what the ring had no room for
        retrieveAhead();
        return;
    }
    // Input for about the frames wanted (output frames are input frames times the time ratio),
    // and never less than Rubber Band needs for its next chunk, in whole blocks.
    const auto forWanted = int64_t(double(wanted) / timeRatio_) + 1;
    const int64_t frames = std::max<int64_t>(forWanted, int64_t(stretcher_->getSamplesRequired()));
    stagedFrames_ = int32_t(std::clamp<int64_t>((frames + kBlockFrames - 1) / kBlockFrames * kBlockFrames,
                                                kBlockFrames, kFeedFrames));
    readInput(source, stagedFrames_);
    staged_ = true;
    StretchAhead::Lend(aheadSlot_);
}

void RubberBandTimeStretcher::workAhead() noexcept {
    staged_ = false;
    processBlocks(stagedFrames_);
    retrieveAhead();
}

void RubberBandTimeStretcher::fillAhead(SourceReader& source, int32_t frames) noexcept {
    while (aheadAvailable() < frames || toDrop_ > 0) {
        if (stretcher_->available() <= 0) {
            readInput(source, kBlockFrames);
            processBlocks(kBlockFrames);
        }
        retrieveAhead();
    }
}

int32_t RubberBandTimeStretcher::peekAhead(float* const* out, int32_t frames) const noexcept {
    const uint64_t read = aheadRead_.load(std::memory_order_relaxed);
    const int32_t count = std::min(frames, aheadAvailable());
    for (int32_t done = 0; done < count;) {
        const auto at = int32_t((read + uint64_t(done)) % kAheadFrames);
        const int32_t piece = std::min(count - done, kAheadFrames - at);
        for (int32_t c = 0; c < channels_; ++c)
            std::copy_n(aheadPlanes_[size_t(c)] + at, piece, out[c] + done);
        done += piece;
    }
    return count;
}

void RubberBandTimeStretcher::dropAhead(int32_t frames) noexcept {
    const int32_t count = std::clamp(frames, 0, aheadAvailable());
    aheadRead_.store(aheadRead_.load(std::memory_order_relaxed) + uint64_t(count), std::memory_order_release);
}

void RubberBandTimeStretcher::primeStart(SourceReader& source, double tempo, double pitch,
                                         int32_t leadInFrames) noexcept {
    std::array<float*, SourceReader::kMaxChannels> none{};
    process(source, tempo, pitch, none.data(), 0);
    toDrop_ += leadInFrames;
    // What a lent chunk fills the ring to: the first pass then only copies and lends, as any
    // other does. A start with a lead-in (a change's) fills it whether it lends or not: its
    // player looks at the first frames to line them up with the sound it replaces.
    if (!lendsNow() && leadInFrames == 0)
        return;
    const int32_t pass = std::max(passFrames_.load(std::memory_order_relaxed), kFirstPassFrames);
    fillAhead(source, std::min(LendMark(pass) + pass, kAheadFrames / 2));
}

bool RubberBandTimeStretcher::lendsNow() const noexcept {
    return lendsAhead_ && StretchAhead::Enabled() && aheadSlot_ != StretchAhead::kNoSlot;
}

int32_t RubberBandTimeStretcher::LendMark(int32_t frames) noexcept {
    return 2 * frames + std::max(frames, kAheadMarginFrames) + kAheadRunwayFrames;
}

int32_t RubberBandTimeStretcher::RelendMark(int32_t frames) noexcept {
    return frames + std::max(frames, kAheadMarginFrames);
}

int32_t RubberBandTimeStretcher::process(SourceReader& source, double tempo, double pitch, float* const* out,
                                         int32_t frames) noexcept {
    if (!StretchAhead::Reclaim(aheadSlot_)) {
        // The worker is still on its chunk: the ring is all there is (nothing after a reset),
        // and what it cannot give is owed.
        if (!resetPending_)
            skipOwed(false);
        const int32_t got = resetPending_ ? 0 : takeAhead(out, frames);
        if (got < frames) {
            owed_ += frames - got;
            StretchAhead::CountLateBlock();
        }
        return got;
    }
    if (resetPending_)
        resetNow();
    if (staged_) {
        // Taken back before the worker claimed it: the worker may still be on the other
        // stretchers' chunks of the last pass, or the device asks for missed passes back to back
        // with no time for the worker between them. While the ring holds this call's frames and
        // the margin, the chunk goes back to the worker and this pass only copies (the new ratios
        // wait for the call that holds it); the lend left the runway's passes for that. Else it
        // is worked here, the sound's one right continuation. A chunk lent again so leaves the
        // worker the margin's time at least, however late it claims it.
        if (frames > 0 && owed_ == 0 && lendsNow() && aheadAvailable() >= RelendMark(frames)) {
            takeAhead(out, frames);
            StretchAhead::Lend(aheadSlot_);
            return frames;
        }
        workAhead();
        if (frames > 0)
            workedInPasses.fetch_add(1, std::memory_order_relaxed);
    }
    setRatios(tempo, pitch);
    if (!primed_) {
        prime();
        if (frames > 0)
            primedInPasses.fetch_add(1, std::memory_order_relaxed);
    }
    skipOwed(true);
    // A device may ask for two passes back to back (two callbacks in one period of its own), too
    // soon for the worker to have made anything after the first: a stretcher that lends keeps the
    // next call's frames in the ring beyond this call's, so that such a pass never finds it short.
    const bool lends = frames > 0 && lendsNow();
    const int32_t kept = lends ? frames : 0;
    if (lends && frames > passFrames_.load(std::memory_order_relaxed))
        passFrames_.store(frames, std::memory_order_relaxed);
    // With no frames asked (a preroll) the start delay is still worked off, so that the first
    // buffer played costs no more than any other.
    fillAhead(source, frames + kept);
    takeAhead(out, frames);
    // The next call's frames and a margin beyond those kept: a worker late by more than a short
    // pass still finds the next calls' frames in the ring. The chunk lent fills the ring to that
    // mark and a call's worth beyond, so that the worker, not the next pass, does the work.
    if (lends && aheadAvailable() < LendMark(frames))
        lendAhead(source, LendMark(frames) + frames - aheadAvailable());
    return frames;
}

} // namespace platform::media
