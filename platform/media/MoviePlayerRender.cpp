// The render path of a movie's player: runs on its device's audio thread. No lock, no
// allocation, no exception, no system call but the one that wakes the main thread when a
// callback comes due (a non-blocking eventfd write, at a track's end or a set time: rare);
// what it reads of the main side arrives through atomics and the immutable configuration.
#include "media/FiredCallbackQueue.h"
#include "media/MoviePlayer.h"
#include "media/MoviesTaskWake.h"

#include "platform/audio/DeviceMixer.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

// Meter ballistics: the average settles in about 300 ms, the peak falls 20 dB in about 1.7 s.
constexpr double kAverageSeconds = 0.1;
constexpr double kPeakFallSeconds = 0.75;
// A pitch scale this close to the tempo (relative) follows it: the stretch is a plain resample.
// A deck without pitch lock sets its pitch in cents (a float) to its rate, and its rate as a
// 16.16 number: the two differ by up to half a 16.16 step (7.6e-6 at normal speed), and Rubber
// Band would otherwise play them, its resampler's delay with them.
constexpr double kSamePitch = 1.0 / 65536;

static_assert(audio::DeviceMixer::kMaxRenderFrames <= TimeStretcher::kMaxFrames,
              "a pass's stretch is kept whole for the clocks that share it");

// The same segments of the same sources: two movies of one track.
bool SameTimeline(const EditList* a, const EditList* b) noexcept {
    if (a == b)
        return true;
    if (!a || !b || a->frames() != b->frames() || a->segments().size() != b->segments().size())
        return false;
    return std::equal(a->segments().begin(), a->segments().end(), b->segments().begin(),
                      [](const Segment& x, const Segment& y) {
                          return x.frames == y.frames && x.source == y.source &&
                                 x.sourceFrame == y.sourceFrame;
                      });
}

} // namespace

double MoviePlayer::chainRate() const noexcept {
    double rate = rate_.load(std::memory_order_relaxed);
    int depth = 0;
    for (const MoviePlayer* m = masterForAudio_.load(std::memory_order_acquire); m && depth < 8; ++depth) {
        rate *= m->rate_.load(std::memory_order_relaxed);
        m = m->masterForAudio_.load(std::memory_order_acquire);
    }
    return rate;
}

bool MoviePlayer::renderedIn(const audio::RenderPass& pass) const noexcept {
    return passNumber_.load(std::memory_order_acquire) == pass.number &&
           passMixer_.load(std::memory_order_relaxed) == pass.mixer;
}

double MoviePlayer::effectiveRate(const audio::RenderPass& pass) const noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    if (!master)
        return rate_.load(std::memory_order_relaxed);
    // A master that has played this pass already: the rate it played at, so that the two
    // move alike even when its rate changed since.
    if (master->renderedIn(pass))
        return rate_.load(std::memory_order_relaxed) * master->passRate_.load(std::memory_order_relaxed);
    return chainRate();
}

const MoviePlayer* MoviePlayer::sharingMaster(const Config& config, const audio::RenderPass& pass,
                                              double ownRate, bool mayJoin) const noexcept {
    const MoviePlayer* master = masterForAudio_.load(std::memory_order_acquire);
    if (!master || ownRate != 1.0 || !(sharing_ || mayJoin))
        return nullptr;
    if (master->sharedPass_.load(std::memory_order_acquire) != pass.number ||
        master->sharedMixer_.load(std::memory_order_relaxed) != pass.mixer)
        return nullptr;
    const Config& theirs = *master->sharedConfig_.load(std::memory_order_relaxed);
    const bool alike = master->preservesPitch_ == preservesPitch_ && master->pitchCents() == pitchCents() &&
                       master->looping() == looping() && theirs.channels == config.channels &&
                       theirs.sourceRate == config.sourceRate && theirs.quality == config.quality &&
                       SameTimeline(theirs.edits, config.edits);
    return alike ? master : nullptr;
}

void MoviePlayer::startStream(const EditList* edits, int32_t channels, double position, double toSource,
                              int direction, bool looping, SourceReader& reader,
                              TimeStretcher& engine) noexcept {
    const double stream = direction * position;
    const double head = std::floor(stream);
    if (engine.changesRate()) {
        // It converts the file's rate with the tempo itself, from the timeline's frames, its
        // history before the position.
        const int32_t history = engine.historyFrames();
        reader.start(edits, channels, int64_t(head) - history, direction, looping);
        reader.setDeviceStep(toSource);
        engine.reset(reader, history + stream - head);
        return;
    }
    reader.start(edits, channels, int64_t(head), direction, looping);
    if (toSource == 1) { // the timeline's rate is the device's: the engine takes the fraction
        engine.reset(reader, stream - head);
        return;
    }
    reader.convertRate(toSource, stream - head);
    engine.reset(reader, 0);
}

TimeStretcher* MoviePlayer::plainEngine(const Config& config, double tempo) noexcept {
    const double step = tempo * kCatchUpMargin * toSource(config);
    return step <= ResampleStretcher::kMaxStep ? static_cast<TimeStretcher*>(&resample_) : &cubic_;
}

void MoviePlayer::restart(const Config& config, TimeStretcher* engine, int direction) noexcept {
    const bool looping = looping_.load(std::memory_order_relaxed);
    startStream(config.edits, config.channels, pos_, toSource(config), direction, looping, reader_, *engine);
    engine_ = engine;
    direction_ = direction;
    readyLooping_ = looping;
    ready_ = true;
    fadeLeft_ = 0;
    standingIn_ = false;
    stretchTempo_ = 0;
}

void MoviePlayer::takeOverPrimed(const Config& config) noexcept {
    takenPrimedID_ = config.primed.id;
    fadeLeft_ = 0;
    standingIn_ = false;
    reader_ = config.primed.reader;
    pos_ = config.primed.position;
    engine_ = config.pitchStretcher;
    direction_ = config.primed.direction;
    readyLooping_ = config.primed.looping;
    ready_ = true;
    stretchTempo_ = 0;
}

double MoviePlayer::Wrap(double position, double length) noexcept {
    const double wrapped = std::fmod(position, length);
    return wrapped < 0 ? wrapped + length : wrapped;
}

double MoviePlayer::toSource(const Config& config) const noexcept {
    return config.sourceRate / deviceRate_;
}

double MoviePlayer::framesToHandover(const Config& config) const noexcept {
    return (config.primed.position - pos_) * direction_;
}

MoviePlayer::EnginePlan MoviePlayer::planEngine(const Config& config, double speed,
                                                bool stretching) const noexcept {
    EnginePlan plan;
    // The engines read the sound at the device's rate (startStream): the tempo and pitch are
    // the speed's and the pitch's own, whatever the file's rate.
    plan.tempo = speed;
    // A deck without pitch lock sets its pitch to its speed: at normal speed, to the step a deck
    // runs fast there, which plays as normal speed (PlayedSpeed).
    plan.pitchScale = PlayedSpeed((preservesPitch_ ? 1.0 : speed) *
                                  std::exp2(double(pitchCents_.load(std::memory_order_relaxed)) / 1200.0));
    // Once playing through Rubber Band it stays there until the next start: switching engines
    // restarts the stretch, which costs a burst of work and a seam in the sound (a tempo slider
    // passing through normal speed with the pitch kept would do that).
    // Where the stretcher does not cover the tempo (a catch-up included) it would allocate: a
    // plain resample takes over from the position, so the sound runs on without a gap (its
    // pitch then moves with the speed).
    plan.covered = config.pitchStretcher &&
                   config.pitchStretcher->covers(plan.tempo * kCatchUpMargin, plan.pitchScale) &&
                   config.pitchStretcher->covers(plan.tempo / kCatchUpMargin, plan.pitchScale);
    plan.plain =
        !plan.covered || (std::abs(plan.pitchScale - plan.tempo) <= kSamePitch * plan.tempo && !stretching);
    return plan;
}

void MoviePlayer::stopAtEnd(double ownRate) noexcept {
    // A slaved clock keeps its own rate: its master's stops, and moves it again when it plays
    // on (a cue movie's rate is set once, when its master first plays, and must hold for every
    // play after an end of track).
    if (masterForAudio_.load(std::memory_order_acquire))
        return;
    // The main thread may have set another rate meanwhile: that one stands.
    rate_.compare_exchange_strong(ownRate, 0.0, std::memory_order_relaxed);
}

void MoviePlayer::fireCallbacks(double rate, bool stoppedAtEnd) noexcept {
    const double seconds = pos_ / seenConfig_->sourceRate;
    for (size_t i = 0; i < callbacks_.size(); ++i) {
        CallbackSlot& slot = callbacks_[i];
        uint32_t armed = slot.armed.load(std::memory_order_acquire);
        if (armed == 0)
            continue;
        const uint32_t type = slot.type.load(std::memory_order_relaxed);
        // At or past the time: a clock that starts beyond it (a cued track) still fires. A firing
        // that found the queue full is still due at the next pass, playing or not.
        const bool due =
            undelivered_[i] == armed ||
            (type == kCallBackAtTime ? rate > 0 && seconds >= slot.seconds.load(std::memory_order_relaxed)
                                     : stoppedAtEnd);
        if (!due)
            continue;
        // Queued first, disarmed after: a full queue leaves the slot armed for a later pass. Should
        // the main thread re-arm or cancel it in between, the queued firing carries the old arm
        // count and is dropped at delivery.
        if (!TheFiredCallbacks().push({slot.callBack.load(std::memory_order_relaxed), armed})) {
            undelivered_[i] = armed;
            continue;
        }
        undelivered_[i] = 0;
        slot.armed.compare_exchange_strong(armed, 0, std::memory_order_acq_rel);
        WakeMoviesTask();
    }
}

void MoviePlayer::meter(int32_t channels, int32_t frames, bool silent) noexcept {
    const auto average = float(1.0 - std::exp(-frames / (kAverageSeconds * deviceRate_)));
    const auto fall = float(std::exp(-frames / (kPeakFallSeconds * deviceRate_)));
    for (int32_t c = 0; c < channels; ++c) {
        const auto bufferMeanSquare = silent ? 0.0f : float(sumSquares_[size_t(c)] / frames);
        float meanSquare = meanSquare_[size_t(c)].load(std::memory_order_relaxed);
        meanSquare += (bufferMeanSquare - meanSquare) * average;
        meanSquare_[size_t(c)].store(meanSquare, std::memory_order_relaxed);
        const float peak = std::max(silent ? 0.0f : bufferPeak_[size_t(c)],
                                    peak_[size_t(c)].load(std::memory_order_relaxed) * fall);
        peak_[size_t(c)].store(peak, std::memory_order_relaxed);
        sumSquares_[size_t(c)] = 0;
        bufferPeak_[size_t(c)] = 0;
    }
}

void MoviePlayer::mix(const Config& config, float* const* device, int32_t deviceChannels, int32_t offset,
                      int32_t frames, float gainFrom, float gainTo) noexcept {
    const float step = (gainTo - gainFrom) / float(frames);
    for (int32_t c = 0; c < deviceChannels; ++c) {
        const Route& route = config.routes[size_t(c)];
        if (route.first < 0 || route.first >= config.channels)
            continue;
        float* target = device[c] + offset;
        const float* first = workPlanes_[size_t(route.first)];
        if (route.second < 0 || route.second >= config.channels) {
            for (int32_t i = 0; i < frames; ++i)
                target[i] += (gainFrom + step * float(i + 1)) * route.firstGain * first[i];
            continue;
        }
        const float* second = workPlanes_[size_t(route.second)];
        for (int32_t i = 0; i < frames; ++i)
            target[i] += (gainFrom + step * float(i + 1)) *
                         (route.firstGain * first[i] + route.secondGain * second[i]);
    }
}

void MoviePlayer::publishPass(uint64_t seekCount) noexcept {
    playingPlain_.store(wasPlaying_ && isPlain(engine_), std::memory_order_relaxed);
    if (fadeLeft_ == 0) // the engine a handover replaced is done with
        handledPrimed_.store(takenPrimedID_, std::memory_order_release);
    const double sourceRate = seenConfig_->sourceRate;
    position_.store(pos_, std::memory_order_relaxed);
    positionSeconds_.store(pos_ / sourceRate, std::memory_order_relaxed);
    appliedSeekCount_.store(seekCount, std::memory_order_release);
}

void MoviePlayer::startFade(int32_t channels, TimeStretcher& engine, SourceReader& reader, double tempo,
                            double pitchScale) noexcept {
    const int32_t made = engine.process(reader, tempo, pitchScale, fadePlanes_.data(), kHandoverFadeFrames);
    for (int32_t c = 0; c < channels; ++c) // a late stretcher's missing frames fade out as silence
        std::fill(fadePlanes_[size_t(c)] + made, fadePlanes_[size_t(c)] + kHandoverFadeFrames, 0.0f);
    fadeLeft_ = kHandoverFadeFrames;
}

void MoviePlayer::fadeOut(int32_t channels, int32_t count) noexcept {
    const int32_t frames = std::min(count, fadeLeft_);
    const int32_t from = kHandoverFadeFrames - fadeLeft_;
    for (int32_t i = 0; i < frames; ++i) {
        const float in = float(from + i + 1) / float(kHandoverFadeFrames);
        for (int32_t c = 0; c < channels; ++c) {
            float& x = workPlanes_[size_t(c)][i];
            x = in * x + (1.0f - in) * fadePlanes_[size_t(c)][from + i];
        }
    }
    fadeLeft_ -= frames;
}

void MoviePlayer::handOver(const Config& config, TimeStretcher& replaced, double tempo,
                           double pitchScale) noexcept {
    startFade(config.channels, replaced, reader_, tempo, pitchScale);
    takeOverPrimed(config);
    if (config.primed.aligned)
        alignPrimed(config);
}

void MoviePlayer::alignPrimed(const Config& config) noexcept {
    RubberBandTimeStretcher& primed = *config.pitchStretcher;
    static_assert(kAlignFrames + kHandoverFadeFrames <= TimeStretcher::kMaxFrames,
                  "the primed sound is looked at in workPlanes_");
    const int32_t got = primed.peekAhead(workPlanes_.data(), kAlignFrames + kHandoverFadeFrames);
    primed.dropAhead(alignmentSkip(config.channels, workPlanes_.data(), got));
}

int32_t MoviePlayer::alignmentSkip(int32_t channels, const float* const* coming, int32_t got) const noexcept {
    // A stretched sound's partials have each drifted from the source's phase by any amount, and
    // two sounds out of phase cancel where they fade into each other: the engine taking over
    // skips the frames (up to kAlignFrames) after which its sound, channels summed, is nearest the
    // fade's (the least squared difference, so that the level matches as well as the shape). Of
    // matches alike (a held tone matches once a period) the one nearest the middle, the clock's
    // place, wins; silence in either keeps the middle.
    constexpr int32_t kSpan = kAlignFrames + kHandoverFadeFrames;
    std::array<float, kHandoverFadeFrames> fading{};
    std::array<float, kSpan> sum{};
    got = std::min(got, kSpan);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < kHandoverFadeFrames; ++i)
            fading[size_t(i)] += fadePlanes_[size_t(c)][i];
        for (int32_t i = 0; i < got; ++i)
            sum[size_t(i)] += coming[c][i];
    }
    double fadingEnergy = 0, comingEnergy = 0; // the latter over the frames the skip would keep
    for (int32_t i = 0; i < kHandoverFadeFrames; ++i) {
        fadingEnergy += double(fading[size_t(i)]) * fading[size_t(i)];
        comingEnergy += double(sum[size_t(i)]) * sum[size_t(i)];
    }
    constexpr double kSilence = 1e-9 * kHandoverFadeFrames;
    constexpr double kOffClock = 0.002; // less of a match at either end than in the middle
    int32_t best = std::min(kAlignFrames / 2, std::max(0, got - kHandoverFadeFrames));
    double bestMatch = -2;
    for (int32_t skip = 0; fadingEnergy > kSilence && skip + kHandoverFadeFrames <= got; ++skip) {
        double dot = 0;
        for (int32_t i = 0; i < kHandoverFadeFrames; ++i)
            dot += double(fading[size_t(i)]) * sum[size_t(skip + i)];
        // 1 less the squared difference, relative to the fade's energy.
        const double match = (2 * dot - comingEnergy) / fadingEnergy -
                             kOffClock * std::abs(skip - kAlignFrames / 2) / (kAlignFrames / 2);
        if (match > bestMatch) {
            bestMatch = match;
            best = skip;
        }
        if (const int32_t in = skip + kHandoverFadeFrames; in < got)
            comingEnergy +=
                double(sum[size_t(in)]) * sum[size_t(in)] - double(sum[size_t(skip)]) * sum[size_t(skip)];
    }
    return best;
}

void MoviePlayer::standIn(const Config& config, double tempo, double position, int32_t made,
                          int32_t count) noexcept {
    if (!standingIn_) {
        startStream(config.edits, config.channels, position, toSource(config), direction_, readyLooping_,
                    standInReader_, standIn_);
        standingIn_ = true;
        standInFrames_ = 0;
    }
    std::array<float*, kMaxChannels> planes{};
    for (int32_t c = 0; c < config.channels; ++c)
        planes[size_t(c)] = workPlanes_[size_t(c)] + made;
    standIn_.process(standInReader_, tempo, tempo, planes.data(), count - made);
    standInFrames_ += count - made;
}

void MoviePlayer::endStandIn(int32_t channels, double tempo) noexcept {
    standingIn_ = false;
    startFade(channels, standIn_, standInReader_, tempo, tempo);
}

int32_t MoviePlayer::renderRank() const noexcept {
    int32_t rank = 0;
    for (const MoviePlayer* m = masterForAudio_.load(std::memory_order_acquire);
         m && rank < RenderVoice::kMaxRenderRank; m = m->masterForAudio_.load(std::memory_order_acquire))
        ++rank;
    return rank;
}

void MoviePlayer::playChunk(const Config& config, const audio::RenderPass& pass, float* const* device,
                            int32_t done, int32_t count, float gainFrom, float gainTo,
                            bool metering) noexcept {
    for (int32_t c = 0; c < config.channels; ++c)
        std::copy_n(workPlanes_[size_t(c)], count, stretchedPlanes_[size_t(c)] + done);
    for (int32_t i = 0; i < config.insertCount; ++i) {
        const TrackInsert& insert = config.inserts[size_t(i)];
        insert.process(insert.userData, uint32_t(count), uint32_t(config.channels), workPlanes_.data(),
                       workPlanes_.data());
    }
    if (metering)
        for (int32_t c = 0; c < config.channels; ++c)
            for (int32_t i = 0; i < count; ++i) {
                const float x = workPlanes_[size_t(c)][i];
                sumSquares_[size_t(c)] += double(x) * x;
                bufferPeak_[size_t(c)] = std::max(bufferPeak_[size_t(c)], std::abs(x));
            }
    const float from = gainFrom + (gainTo - gainFrom) * float(done) / float(pass.frames);
    const float to = gainFrom + (gainTo - gainFrom) * float(done + count) / float(pass.frames);
    mix(config, device, std::min(pass.channels, int32_t(config.routes.size())), done, count, from, to);
}

void MoviePlayer::renderAdd(const audio::RenderPass& pass, float* const* device) noexcept {
    const Config& config = *config_.load(std::memory_order_acquire);
    seenConfig_ = &config;
    bool moved = false; // a discontinuity of this clock: a slaved one joins its master again
    if (config.engineGeneration != seenEngineGeneration_) {
        // A new timeline or stretcher: start the engine afresh from the position.
        seenEngineGeneration_ = config.engineGeneration;
        ready_ = false;
        moved = true;
    }
    const uint64_t seekCount = seekCount_.load(std::memory_order_acquire);
    if (seekCount != seenSeekCount_) {
        seenSeekCount_ = seekCount;
        pos_ = seekFrame_.load(std::memory_order_relaxed);
        ready_ = false;
        moved = true;
    }
    rejoin_ = rejoin_ || moved;
    countMasterRequest(pass);
    // A primed stretcher: a preroll's or a seek's is taken at its seek; a change's stays pending
    // while the clock plays on towards its position.
    bool pending = false;
    if (config.primed.id != takenPrimedID_) {
        const Primed& primed = config.primed;
        if (primed.id == 0) // given up (a new timeline or stretcher)
            takenPrimedID_ = 0;
        else if (!primed.atPosition && primed.seekCount == seekCount)
            takeOverPrimed(config);
        else if (primed.atPosition || primed.seekCount > seekCount)
            pending = true;
        else
            takenPrimedID_ = primed.id; // its seek is gone by
    }
    const double ownRate = rate_.load(std::memory_order_relaxed);
    const double rate = awaitsMaster(pass) ? 0.0 : effectiveRate(pass);
    // For the clocks slaved to this one that play after it in this pass, or on another device.
    passStartSeconds_.store(pos_ / config.sourceRate, std::memory_order_relaxed);
    if (pass.startsRequest || moved) { // a seek within a request starts afresh too
        requestStartSeconds_.store(pos_ / config.sourceRate, std::memory_order_relaxed);
        requestCount_.fetch_add(1, std::memory_order_release);
    }
    passRate_.store(rate, std::memory_order_relaxed);
    passMixer_.store(pass.mixer, std::memory_order_relaxed);
    passNumber_.store(pass.number, std::memory_order_release);

    const uint64_t prerollCount = prerollCount_.load(std::memory_order_acquire);
    const bool preroll = prerollCount != seenPrerollCount_;
    seenPrerollCount_ = prerollCount;
    const bool metering = metering_.load(std::memory_order_relaxed);

    // Which engine: a plain resample when the pitch moves with the tempo, else Rubber Band.
    const double plannedRate = rate != 0 ? rate : prerollRate_.load(std::memory_order_relaxed);
    EnginePlan plan =
        planEngine(config, std::abs(plannedRate), wasPlaying_ && engine_ == config.pitchStretcher);
    if (playsOnPlainly(pass, plan))
        plan.plain = true;
    double tempo = plan.tempo;
    const double pitchScale = plan.pitchScale;
    TimeStretcher* engine = plan.plain ? plainEngine(config, tempo) : config.pitchStretcher;
    int direction = plannedRate < 0 ? -1 : 1;
    bool looping = looping_.load(std::memory_order_relaxed);
    bool stale = !ready_ || engine != engine_ || direction != direction_ || looping != readyLooping_;
    // Waiting for a primed stretcher, a playing clock plays on with the engine it has (its
    // stretcher at the new speed, unless that does not cover it; a plain resample at the speed
    // it played); a change's that it cannot reach playing on is dropped.
    const bool playOn = pending && rate != 0 && ready_ && wasPlaying_ && (isPlain(engine_) || plan.covered) &&
                        (!config.primed.atPosition || framesToHandover(config) >= 0);
    if (pending && config.primed.atPosition && !playOn) {
        takenPrimedID_ = config.primed.id;
        pending = false;
    }
    if (playOn) {
        engine = engine_;
        direction = direction_;
        looping = readyLooping_;
        stale = false;
        // Played on at the speed it played where the new one would move a pitch-kept clock's
        // pitch (a plain resample) or jump its sound (a stretcher's break), for as long as the wait.
        if (isPlain(engine) ? !plan.plain : engine->breaksBetween(playedTempo_, tempo, pitchScale))
            tempo = playedTempo_;
    } else if (pending && rate != 0) {
        engine = plainEngine(config, tempo); // a seek's stretcher on its way: this pass cannot start that one
        stale = stale || engine != engine_;
    }
    bool handover = playOn && config.primed.atPosition;

    if (rate == 0) {
        if (preroll && plannedRate != 0 && stale && !pending) {
            restart(config, engine, direction);
            engine->process(reader_, tempo, pitchScale, workPlanes_.data(), 0);
        }
        wasPlaying_ = false;
        sharing_ = false;
        fadeLeft_ = 0;
        if (metering)
            meter(config.channels, pass.frames, true);
        fireCallbacks(0, false); // what the full queue could not take before
        publishPass(seekCount);
        return;
    }
    // A start follows silence: the level set meanwhile holds from its first frame, with no
    // glide from the level of an earlier play or of a movie never heard.
    const bool starting = !wasPlaying_;
    const float gainTo =
        movieGain_.load(std::memory_order_relaxed) * trackGain_.load(std::memory_order_relaxed);
    const float gainFrom = starting ? gainTo : lastGain_;
    bool stopped = false;
    int32_t done = 0;
    const bool mayJoin =
        !wasPlaying_ || stale ||
        (masterForAudio_.load(std::memory_order_relaxed) && offMaster(masterSecondsAtPass(pass)));
    if (const MoviePlayer* master = sharingMaster(config, pass, ownRate, mayJoin)) {
        // Its master's stretch of this pass, from where the master began it.
        done = master->sharedFrames_.load(std::memory_order_relaxed);
        for (int32_t c = 0; c < config.channels; ++c)
            std::copy_n(master->stretchedPlanes_[size_t(c)], done, workPlanes_[size_t(c)]);
        if (done > 0)
            playChunk(config, pass, device, 0, done, gainFrom, gainTo, metering);
        pos_ = master->position_.load(std::memory_order_relaxed);
        stopped = master->sharedStopped_.load(std::memory_order_relaxed);
        sharing_ = true;
        ready_ = false; // its own engine starts afresh should it fall back
        fadeLeft_ = 0;
    } else {
        sharing_ = false;
        double ownTempo = tempo; // before a catch-up
        const double follow =
            followMaster(pass, direction); // after the choice of engine: a nudge is no pitch change
        tempo *= follow;
        if (standingIn_ && standInFrames_ >= kLongestStandInFrames)
            ready_ = false; // the stretcher starts afresh here; the stand-in plays on meanwhile
        if (stale || !ready_) {
            // From one plain resample to the other (a search past the band-limited one's speeds,
            // and back): the same place of the sound, the one fading into the other.
            const bool crossFade = ready_ && wasPlaying_ && isPlain(engine_) && isPlain(engine) &&
                                   engine != engine_ && direction == direction_ && looping == readyLooping_;
            if (crossFade)
                startFade(config.channels, *engine_, reader_, playedTempo_, playedTempo_);
            const int32_t fading = fadeLeft_;
            restart(config, engine, direction);
            if (crossFade)
                fadeLeft_ = fading;
        }
        const auto length = double(config.edits ? config.edits->frames() : 0);
        double sourceTempo = tempo * toSource(config); // timeline frames per output frame
        double step = direction * sourceTempo;         // frames of position per output frame
        while (done < pass.frames) {
            int32_t count = std::min(pass.frames - done, TimeStretcher::kMaxFrames);
            if (handover) {
                const auto until = int32_t(std::ceil(framesToHandover(config) / sourceTempo - 1e-9));
                if (until <= 0) {
                    // There: the primed stretcher goes on from its position at the planned
                    // tempo, the engine it replaces fading out beside it.
                    handOver(config, *engine, tempo, pitchScale);
                    engine = engine_;
                    direction = direction_;
                    looping = readyLooping_;
                    ownTempo = plan.tempo;
                    stretchTempo_ = ownTempo; // what it was primed at
                    tempo = ownTempo * follow;
                    sourceTempo = tempo * toSource(config);
                    step = direction * sourceTempo;
                    handover = false;
                } else {
                    count = std::min(count, until);
                }
            }
            if (!looping || length == 0) {
                const double room = direction > 0 ? length - pos_ : pos_;
                if (room <= 0) {
                    pos_ = direction > 0 ? length : 0;
                    stopped = true;
                    break;
                }
                count = std::min(count, std::max(1, int32_t(std::ceil(room / sourceTempo - 1e-9))));
            }
            if (!isPlain(engine) && catchUpBreaks(*engine, ownTempo, tempo, pitchScale)) {
                leaveStretcherForPlain(config, tempo, pitchScale);
                engine = engine_;
            }
            const int32_t made = engine->process(reader_, tempo, pitchScale, workPlanes_.data(), count);
            if (!isPlain(engine))
                stretchTempo_ = tempo;
            if (made < count)
                standIn(config, tempo, pos_ + step * made, made, count);
            else if (standingIn_)
                endStandIn(config.channels, tempo);
            if (fadeLeft_ > 0)
                fadeOut(config.channels, count);
            pos_ += step * count;
            if (looping && length > 0)
                pos_ = Wrap(pos_, length);
            else
                pos_ = std::clamp(pos_, 0.0, length);
            playChunk(config, pass, device, done, count, gainFrom, gainTo, metering);
            done += count;
        }
        playedTempo_ = ownTempo;
    }
    wasPlaying_ = true;
    lastGain_ = gainTo;
    if (metering && done > 0)
        meter(config.channels, done, false);
    if (stopped) {
        stopAtEnd(ownRate);
        // A slaved clock waits at its end, still playing, for its master to stop there: no
        // start that would join the master again a little before it.
        wasPlaying_ = masterForAudio_.load(std::memory_order_relaxed) != nullptr;
    }
    sharedConfig_.store(&config, std::memory_order_relaxed);
    sharedFrames_.store(done, std::memory_order_relaxed);
    sharedStopped_.store(stopped, std::memory_order_relaxed);
    sharedMixer_.store(pass.mixer, std::memory_order_relaxed);
    sharedPass_.store(pass.number, std::memory_order_release);
    fireCallbacks(rate, stopped);
    publishPass(seekCount);
}

} // namespace platform::media
