// How a slaved clock keeps to its master's time, on the audio thread (no lock, no allocation,
// no system call). On the master's device the master has played first and its place is exact.
// On another device, which runs on another clock, the master's place is estimated: where its
// device's last request began, plus what it has played since by this device's count of frames.
// The clock joins its master at once where an offset arises (its start, a seek), and absorbs
// their clocks' difference (parts per million) by a rate change of that size: a larger one
// would move the pitch of a plain resample audibly, and take a stretcher across its break
// (TimeStretcher::breaksBetween), where its sound jumps.
#include "media/MoviePlayer.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// A slaved clock on its master's device this far from it (in seconds) joins the master's
// stretch where it may share it, rather than play on with its own engine.
constexpr double kMaxSlaveDriftSeconds = 0.010;
// Positions this close (in frames) are the same place.
constexpr double kSameFrame = 1e-6;
// The drift a slaved clock sees at each pass is rough (this device's passes fall anywhere
// against the master's requests, a device asking for several periods at once moves its count
// in steps): it follows a smoothed estimate of it, settling in about kDriftSmoothingSeconds, and
// moves its tempo by kDriftCorrection per second of that estimate (a steady 200 ppm apart
// leaves it 0.4 ms behind), by MoviePlayer::kMaxCatchUp at most.
constexpr double kDriftSmoothingSeconds = 1.0;
constexpr double kDriftCorrection = 0.5;
// A slaved clock this far from its master (in seconds) has lost it (a master's move that is no
// seek): it jumps there at once. Nothing less is taken for an offset: a device that falls
// behind asks for a tenth of a second at once and more, and the estimate swings as far.
constexpr double kLostSeconds = 0.5;

} // namespace

void MoviePlayer::countMasterRequest(const audio::RenderPass& pass) noexcept {
    if (const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire)) {
        const uint64_t request = master->requestCount_.load(std::memory_order_acquire);
        // A new request was made at some moment of this device's last pass: half way on average.
        if (request != seenMasterRequest_) {
            seenMasterRequest_ = request;
            framesSinceMasterRequest_ = 0.5 * lastPassFrames_;
        } else {
            framesSinceMasterRequest_ += lastPassFrames_;
        }
    }
    lastPassFrames_ = pass.frames;
}

bool MoviePlayer::awaitsMaster(const audio::RenderPass& pass) const noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    return master && !wasPlaying_ && !master->renderedIn(pass) &&
           master->passRate_.load(std::memory_order_relaxed) == 0;
}

double MoviePlayer::masterSecondsAtPass(const audio::RenderPass& pass) const noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    // A master on the same device that has already played this pass has moved on by a
    // buffer: compare with where its pass began.
    if (master->renderedIn(pass))
        return master->passStartSeconds_.load(std::memory_order_relaxed);
    // One on another device: where its device's last request began, moved on by what this
    // device has played since, but not past what the master has played of it (a device asking
    // ahead in bursts plays it later).
    const double start = master->requestStartSeconds_.load(std::memory_order_relaxed);
    const double rate = master->passRate_.load(std::memory_order_relaxed);
    const double played = framesSinceMasterRequest_ / deviceRate_ * std::abs(rate);
    const double span =
        (master->positionSeconds_.load(std::memory_order_relaxed) - start) * (rate < 0 ? -1 : 1);
    const double ahead = span >= 0 ? std::min(played, span) : played; // span < 0: a loop wrapped
    return start + (rate < 0 ? -ahead : ahead);
}

bool MoviePlayer::offMaster(double masterSeconds) const noexcept {
    return std::abs(masterSeconds - pos_ / seenConfig_->sourceRate) > kMaxSlaveDriftSeconds;
}

double MoviePlayer::followMaster(const audio::RenderPass& pass, int direction) noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    if (!master) {
        followed_ = nullptr;
        return 1.0;
    }
    // Its seeks first: a seek seen here has its position seen below.
    const uint64_t masterSeeks = master->appliedSeekCount_.load(std::memory_order_acquire);
    const double masterSeconds = masterSecondsAtPass(pass);
    const double sourceRate = seenConfig_->sourceRate;
    double drift = masterSeconds - pos_ / sourceRate;
    const double length = double(seenConfig_->edits ? seenConfig_->edits->frames() : 0) / sourceRate;
    if (looping_.load(std::memory_order_relaxed) && length > 0) // one has wrapped, the other not yet
        drift = std::remainder(drift, length);
    // A real discontinuity: a start, its own seek or new sound, its master's seek, another
    // master, a master lost. It joins the master exactly there (a prerolled clock already there
    // keeps its engine).
    const bool join = !wasPlaying_ || rejoin_ || master != followed_ || masterSeeks != seenMasterSeeks_ ||
                      std::abs(drift) > kLostSeconds;
    followed_ = master;
    seenMasterSeeks_ = masterSeeks;
    rejoin_ = false;
    if (!join) {
        const double smoothing =
            1.0 - std::exp(-double(pass.frames) / (kDriftSmoothingSeconds * deviceRate_));
        driftSeconds_ += (drift - driftSeconds_) * smoothing;
        return 1.0 + std::clamp(direction * driftSeconds_ * kDriftCorrection, -kMaxCatchUp, kMaxCatchUp);
    }
    driftSeconds_ = 0;
    if (std::abs(drift) * sourceRate > kSameFrame) {
        pos_ = masterSeconds * sourceRate;
        ready_ = false;
    }
    return 1.0;
}

bool MoviePlayer::catchUpBreaks(const TimeStretcher& engine, double ownTempo, double tempo,
                                double pitch) const noexcept {
    // Its own tempo's crossings are handed over to a stretcher primed for them (primeForChange).
    return stretchTempo_ > 0 && tempo != ownTempo && engine.breaksBetween(stretchTempo_, tempo, pitch) &&
           !engine.breaksBetween(stretchTempo_, ownTempo, pitch);
}

void MoviePlayer::leaveStretcherForPlain(const Config& config, double tempo, double pitchScale) noexcept {
    // What plays now fades out, at the tempo it played.
    if (standingIn_)
        endStandIn(config.channels, stretchTempo_);
    else
        startFade(config.channels, *engine_, reader_, stretchTempo_, pitchScale);
    // The plain resample starts up to kAlignFrames / 2 frames of its sound either side of the
    // position, where it best meets that sound. The clock stays where it is, as at a stretcher's
    // handover: the stretcher's sound stood that near it, not on it.
    const auto length = double(config.edits ? config.edits->frames() : 0);
    const double step = direction_ * tempo * toSource(config); // position frames per output frame
    const auto place = [&](double position) {
        return readyLooping_ && length > 0 ? Wrap(position, length) : std::clamp(position, 0.0, length);
    };
    const double start = place(pos_ - step * (kAlignFrames / 2));
    TimeStretcher& plain = *plainEngine(config, tempo);
    startStream(config.edits, config.channels, start, toSource(config), direction_, readyLooping_, reader_,
                plain);
    const int32_t got =
        plain.process(reader_, tempo, tempo, workPlanes_.data(), kAlignFrames + kHandoverFadeFrames);
    const double aligned = place(start + step * alignmentSkip(config.channels, workPlanes_.data(), got));
    startStream(config.edits, config.channels, aligned, toSource(config), direction_, readyLooping_, reader_,
                plain);
    engine_ = &plain;
    stretchTempo_ = 0;
}

bool MoviePlayer::StaysPlain(const EnginePlan& plan) noexcept {
    return std::abs(plan.pitchScale - plan.tempo) <= kMaxCatchUp * plan.tempo;
}

bool MoviePlayer::playsOnPlainly(const audio::RenderPass& pass, const EnginePlan& plan) const noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    return master && !master->renderedIn(pass) && wasPlaying_ && isPlain(engine_) && StaysPlain(plan);
}

} // namespace platform::media
