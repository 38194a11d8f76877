#include "media/MoviePlayer.h"

#include "platform/audio/Status.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {

bool IsPacedDevice(int32_t deviceID) {
    audio::AudioDevice device;
    return audio::DeviceRegistry::FindDeviceByID(deviceID, &device) == 0 &&
           device.kind != audio::DeviceKind::Virtual;
}

// Where a device channel's label takes its sound from, for a mono and for a wider track:
// mono mixes both sides at half each, so a centred sound keeps its level.
struct LabelSources {
    uint32_t label;
    int32_t monoFirst, wideFirst, wideSecond;
    float monoGain, wideGain;
};
constexpr LabelSources kLabelSources[] = {
    {kLabelLeft, 0, 0, -1, 1.0f, 1.0f},
    {kLabelRight, 0, 1, -1, 1.0f, 1.0f},
    {kLabelMono, 0, 0, 1, 1.0f, 0.5f},
};

std::vector<uint32_t> DefaultLabels(int32_t deviceChannels) {
    if (deviceChannels == 1)
        return {kLabelMono};
    std::vector<uint32_t> labels(size_t(std::max(deviceChannels, 0)), kLabelNone);
    if (deviceChannels >= 2) {
        labels[0] = kLabelLeft;
        labels[1] = kLabelRight;
    }
    return labels;
}

std::atomic<uint32_t> qualityAtStart{MoviePlayer::kDefaultQuality};

} // namespace

void MoviePlayer::setStartQuality(uint32_t quality) {
    qualityAtStart.store(quality, std::memory_order_relaxed);
}

uint32_t MoviePlayer::startQuality() {
    return qualityAtStart.load(std::memory_order_relaxed);
}

MoviePlayer::MoviePlayer(std::shared_ptr<audio::OpenDevice> device, bool preservesPitch)
    : device_(std::move(device)), deviceChannels_(device_->mixer().channels()),
      deviceRate_(device_->mixer().sampleRate()), pacedDevice_(IsPacedDevice(device_->deviceID())),
      preservesPitch_(preservesPitch), quality_(startQuality()), labels_(DefaultLabels(deviceChannels_)),
      fade_(size_t(kMaxChannels) * kHandoverFadeFrames),
      work_(size_t(kMaxChannels) * TimeStretcher::kMaxFrames), stretched_(work_.size()) {
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        fadePlanes_[size_t(c)] = fade_.data() + size_t(c) * kHandoverFadeFrames;
        workPlanes_[size_t(c)] = work_.data() + size_t(c) * TimeStretcher::kMaxFrames;
        stretchedPlanes_[size_t(c)] = stretched_.data() + size_t(c) * TimeStretcher::kMaxFrames;
    }
    reader_.useConverter(&readerConverter_);
    publish();
    attached_ = device_->mixer().attach(this);
}

MoviePlayer::~MoviePlayer() {
    shutDown();
    if (master_)
        std::erase(master_->slaves_, this);
}

void MoviePlayer::shutDown() {
    setRate(0); // clocks slaved to this one stop with it
    if (attached_) {
        device_->mixer().detach(this);
        attached_ = false;
    }
    for (const auto& insert : inserts_)
        if (insert.finalize)
            insert.finalize(insert.userData);
    inserts_.clear();
}

MoviePlayer::Route MoviePlayer::routeFor(uint32_t label, int32_t sourceChannels) const {
    for (const auto& entry : kLabelSources) {
        if (entry.label != label || sourceChannels <= 0)
            continue;
        if (sourceChannels == 1)
            return {entry.monoFirst, -1, entry.monoGain, 0.0f};
        return {entry.wideFirst, entry.wideSecond, entry.wideGain,
                entry.wideSecond >= 0 ? entry.wideGain : 0.0f};
    }
    return {};
}

void MoviePlayer::publish() {
    auto config = std::make_unique<Config>();
    config->edits = edits_.get();
    config->channels = std::min(channels_, kMaxChannels);
    config->sourceRate = clockRate_;
    for (size_t c = 0; c < labels_.size() && c < config->routes.size(); ++c)
        config->routes[c] = routeFor(labels_[c], config->channels);
    config->pitchStretcher = pitchStretcher_.get();
    config->quality = quality_;
    config->insertCount = int32_t(inserts_.size());
    std::copy(inserts_.begin(), inserts_.end(), config->inserts.begin());
    // The previous configuration's timeline and stretcher are still alive here, so a new one
    // never shares an address with the one it replaces.
    const Config* previous = config_owner_.get();
    config->primed = primed_;
    // A stretcher that comes primed is taken over by the audio thread when it is due.
    const bool handedOver = previous && primed_.id != 0 && primed_.id != previous->primed.id;
    const bool sameEngine = previous && previous->edits == config->edits &&
                            previous->channels == config->channels &&
                            previous->sourceRate == config->sourceRate &&
                            (previous->pitchStretcher == config->pitchStretcher || handedOver);
    config->engineGeneration = previous ? previous->engineGeneration + (sameEngine ? 0 : 1) : 1;
    config_.store(config.get(), std::memory_order_release);
    masterForAudio_.store(master_.get(), std::memory_order_release);
    // The old configuration (and whatever it pointed at) may still be in use by a pass.
    device_->mixer().waitForRenderPass();
    config_owner_ = std::move(config);
}

void MoviePlayer::updatePitchStretcher() {
    const bool needed = preservesPitch_ || pitchCents() != 0.0f || pitchStretcher_;
    // Qualities of one level make the same stretcher.
    const bool fits = pitchStretcher_ &&
                      RenderQualityOptions(pitchStretcher_->quality()) == RenderQualityOptions(quality_) &&
                      pitchStretcher_->channels() == std::clamp(channels_, 1, kMaxChannels);
    if (!needed || fits || channels_ <= 0)
        return;
    // The old ones go once publish has returned: a pass may still play any of them.
    auto old = std::move(pitchStretcher_);
    auto oldSpare = std::move(spareStretcher_);
    auto oldChange = std::move(changeStretcher_);
    pitchStretcher_ = makeStretcher();
    spareStretcher_ = makeStretcher();
    changeStretcher_ = makeStretcher();
    primed_ = {};
    publish(); // the old stretcher is no longer reachable once publish returns
}

std::unique_ptr<RubberBandTimeStretcher> MoviePlayer::makeStretcher() const {
    // It works at the device's rate: the reader converts the sound to it first.
    StretchRange range;
    range.slowestTempo = kSlowestStretchSpeed / kCatchUpMargin;
    range.fastestTempo = kFastestStretchSpeed * kCatchUpMargin;
    range.lowestPitch = 1.0 / kPitchSpan;
    range.highestPitch = kPitchSpan;
    auto stretcher = std::make_unique<RubberBandTimeStretcher>(deviceRate_, channels_, quality_, range);
    stretcher->setLendsAhead(pacedDevice_);
    return stretcher;
}

void MoviePlayer::setSound(std::shared_ptr<const EditList> edits, int32_t channels, double sampleRate) {
    const double rate = edits && sampleRate > 0 ? sampleRate : clockRate_;
    if (rate != clockRate_)
        requestSeek(positionFrames() * rate / clockRate_);
    const bool channelsChanged = channels != channels_;
    auto old = std::move(edits_);
    edits_ = std::move(edits);
    channels_ = edits_ ? channels : 0;
    const bool rateChanged = rate != clockRate_;
    clockRate_ = rate;
    std::unique_ptr<RubberBandTimeStretcher> oldStretcher, oldSpare, oldChange;
    if (channelsChanged || rateChanged) {
        oldStretcher = std::move(pitchStretcher_); // remade below for the new format
        oldSpare = std::move(spareStretcher_);
        oldChange = std::move(changeStretcher_);
    }
    // A prime read the old timeline; the same sound given again (as a volume change does)
    // keeps it, so that a seek or start primed off the audio thread is still taken there.
    if (edits_ != old || channelsChanged || rateChanged)
        primed_ = {};
    publish(); // frees nothing the audio thread may still hold: the old pieces go after it
    updatePitchStretcher();
}

double MoviePlayer::PlayedSpeed(double rate) {
    // A float's rounding on top of the span: a pitch in cents comes as a float.
    return std::abs(std::abs(rate) - 1.0) <= kNormalSpeedSpan * (1 + 1e-6) ? (rate < 0 ? -1.0 : 1.0) : rate;
}

void MoviePlayer::setRate(double rate) {
    requestedRate_ = std::clamp(rate, -kMaxRate, kMaxRate);
    rate = PlayedSpeed(requestedRate_);
    if (!master_)
        primeForChange(rate_.load(std::memory_order_relaxed), rate);
    rate_.store(rate, std::memory_order_relaxed);
}

void MoviePlayer::primeForChange(double oldRate, double rate) {
    if (oldRate == 0 || rate == 0)
        return;
    // Before the new rate reaches the audio thread: a turn of direction through Rubber Band, or
    // the first nudge of a pitch-kept clock off exactly normal speed, would otherwise start a
    // stretcher inside a pass, and a change the stretcher cannot play on through would jump.
    const bool plain = playingPlain_.load(std::memory_order_relaxed);
    const bool remoteMaster = master_ && master_->device_ != device_;
    if ((oldRate < 0) != (rate < 0) ? !plain
        : plain ? !(remoteMaster && StaysPlain(planEngine(*config_owner_, std::abs(rate), false)))
                : stretchBreaks(oldRate, rate))
        primeAhead(rate, looping(), !plain);
    // A clock slaved to this one on another device plays an engine of its own (on this one it
    // takes this one's stretch): the change reaches it in its next pass.
    for (MoviePlayer* slave : slaves_)
        if (slave->device_ != device_) {
            const double own = slave->rate_.load(std::memory_order_relaxed);
            slave->primeForChange(own * oldRate, own * rate);
        }
}

double MoviePlayer::rate() const {
    // The rate set, unless the clock has stopped itself at an end since.
    const double played = rate_.load(std::memory_order_relaxed);
    return played == PlayedSpeed(requestedRate_) ? requestedRate_ : played;
}

void MoviePlayer::seek(double frames) {
    // The decode worker learns of the new place before the primer below reads there: priming
    // first left the worker behind the reader and four jumping decks found blocks undecoded.
    if (edits_)
        edits_->prefetch(int64_t(frames));
    // A playing clock's stretcher for the new place is primed here and taken at the seek. A
    // slaved clock goes where its master is anyway.
    const double rate = chainRate();
    if (rate != 0 && !master_) {
        Handover handover;
        handover.frames = frames;
        handover.rate = rate;
        handover.looping = looping();
        handover.stretching = !playingPlain_.load(std::memory_order_relaxed);
        handover.seekCount = seekCount_.load(std::memory_order_relaxed) + 1;
        primeSpare(handover);
    }
    storeSeek(frames);
}

void MoviePlayer::requestSeek(double frames) {
    if (edits_) // the first buffer after a jump plays the sound, not a block still decoding
        edits_->prefetch(int64_t(frames));
    storeSeek(frames);
}

void MoviePlayer::storeSeek(double frames) {
    seekFrame_.store(frames, std::memory_order_relaxed);
    seekCount_.fetch_add(1, std::memory_order_release);
}

double MoviePlayer::positionFrames() const {
    const uint64_t requested = seekCount_.load(std::memory_order_acquire);
    if (appliedSeekCount_.load(std::memory_order_acquire) != requested)
        return seekFrame_.load(std::memory_order_relaxed);
    return position_.load(std::memory_order_relaxed);
}

void MoviePlayer::setGains(float movieGain, float trackGain) {
    movieGain_.store(std::max(movieGain, 0.0f), std::memory_order_relaxed);
    trackGain_.store(std::max(trackGain, 0.0f), std::memory_order_relaxed);
}

void MoviePlayer::setPitchCents(float cents) {
    pitchCents_.store(cents, std::memory_order_relaxed);
    updatePitchStretcher();
}

void MoviePlayer::setQuality(uint32_t quality) {
    // A new stretcher starts from the player's position at its first pass.
    quality_ = quality;
    updatePitchStretcher();
}

void MoviePlayer::setLooping(bool looping) {
    const double rate = rate_.load(std::memory_order_relaxed);
    if (looping != this->looping() && rate != 0 && !master_ && !playingPlain_.load(std::memory_order_relaxed))
        primeAhead(rate, looping, true);
    looping_.store(looping, std::memory_order_relaxed);
}

void MoviePlayer::preroll(double frames, double rate) {
    rate = PlayedSpeed(rate);
    updatePitchStretcher();
    if (frames != positionFrames())
        requestSeek(frames);
    prerollRate_.store(rate, std::memory_order_relaxed);
    // A playing clock keeps the engine it plays through.
    Handover handover;
    handover.frames = frames;
    handover.rate = rate;
    handover.looping = looping();
    handover.seekCount = seekCount_.load(std::memory_order_relaxed);
    if (chainRate() != 0 || !primeSpare(handover))
        prerollCount_.fetch_add(1, std::memory_order_release);
}

bool MoviePlayer::primeAhead(double rate, bool looping, bool stretching) {
    // It plays on in its present direction until it gets there.
    const double playing = chainRate() < 0 ? -1.0 : 1.0;
    Handover handover;
    handover.frames = positionFrames() + playing * std::abs(rate) * kHandoverLeadSeconds * clockRate_;
    handover.rate = rate;
    handover.looping = looping;
    handover.stretching = stretching;
    handover.atPosition = true;
    // Past an end it would have stopped or wrapped first: that change primes in the pass.
    if (handover.frames < 0 || handover.frames > double(lengthFrames()))
        return false;
    return primeSpare(handover);
}

bool MoviePlayer::stretchBreaks(double oldRate, double rate) const {
    const EnginePlan plan = planEngine(*config_owner_, std::abs(rate), true);
    return pitchStretcher_ && pitchStretcher_->breaksBetween(std::abs(oldRate), plan.tempo, plan.pitchScale);
}

bool MoviePlayer::primeSpare(const Handover& handover) {
    if (!edits_ || !pitchStretcher_ || handover.rate == 0)
        return false;
    // The audio thread may play the stretcher the last prime displaced, or the one it primed,
    // until it has dealt with that prime. A seek or preroll that comes while a change waits for
    // its place primes the spare all the same (the change primes a stretcher of its own): the
    // audio thread takes the seek's and drops the change's. A stopped clock plays none once a
    // pass has seen it stopped, but a pass that began before the stop may be playing it still:
    // that pass ends first.
    const bool supersedes = primed_.atPosition && !handover.atPosition;
    if (primed_.id != 0 && handledPrimed_.load(std::memory_order_acquire) != primed_.id && !supersedes) {
        if (chainRate() != 0)
            return false;
        device_->mixer().waitForRenderPass();
    }
    const EnginePlan plan = planEngine(*config_owner_, std::abs(handover.rate), handover.stretching);
    if (plan.plain)
        return false;
    // Started as the audio thread restarts an engine, then primed: its start pad fed, its start
    // delay worked off and its first passes' sound made ahead.
    Primed primed;
    primed.direction = handover.rate < 0 ? -1 : 1;
    primed.looping = handover.looping;
    primed.position = handover.frames;
    // The audio thread that played it last may have lent it ahead. The main thread never waits
    // for the worker (on a busy machine without real-time priority it may hold a chunk for a
    // fifth of a second, and the window would freeze): while the worker is still on the spare,
    // nothing is primed and the audio thread starts the engine itself at its next pass, as it
    // does for any change no prime was made for.
    std::unique_ptr<RubberBandTimeStretcher>& spare =
        handover.atPosition ? changeStretcher_ : spareStretcher_;
    if (!spare->tryHold())
        return false;
    // A change's stretcher starts early, for its lead-in and its alignment, where the sound has
    // that much before the position.
    const double toSource = clockRate_ / deviceRate_;
    const double early = (kHandoverLeadInFrames + kAlignFrames / 2) * plan.tempo * toSource;
    const double start = handover.frames - primed.direction * early;
    primed.aligned = handover.atPosition && start >= 0 && start <= double(lengthFrames());
    primed.reader.useConverter(&primingConverter_);
    startStream(edits_.get(), channels(), primed.aligned ? start : handover.frames, toSource,
                primed.direction, primed.looping, primed.reader, *spare);
    spare->primeStart(primed.reader, plan.tempo, plan.pitchScale, primed.aligned ? kHandoverLeadInFrames : 0);
    primed.id = ++primedCount_;
    primed.seekCount = handover.seekCount;
    primed.atPosition = handover.atPosition;
    primed_ = primed;
    std::swap(pitchStretcher_, spare);
    // The displaced one is the spare: a playing clock's audio thread may play it until it has
    // dealt with this prime (handledPrimed_).
    publish();
    return true;
}

void MoviePlayer::setChannelLabels(const std::vector<uint32_t>& labels) {
    labels_.assign(size_t(deviceChannels_), kLabelNone);
    std::copy_n(labels.begin(), std::min(labels.size(), labels_.size()), labels_.begin());
    publish();
}

int32_t MoviePlayer::setMaster(std::shared_ptr<MoviePlayer> master) {
    for (const MoviePlayer* m = master.get(); m; m = m->master_.get())
        if (m == this)
            return status::kParamErr;
    if (master_)
        std::erase(master_->slaves_, this);
    auto old = std::move(master_);
    master_ = std::move(master);
    if (master_)
        master_->slaves_.push_back(this);
    publish();
    return status::kNoErr;
}

int32_t MoviePlayer::addInsert(const TrackInsert& insert) {
    if (inserts_.size() >= size_t(kMaxInserts))
        return status::kTooManyVoices;
    if (!insert.process)
        return status::kParamErr;
    if (insert.reset) {
        double latency = 0, tail = 0;
        insert.reset(insert.userData, deviceRate_, TimeStretcher::kMaxFrames, &latency, &tail);
    }
    inserts_.push_back(insert);
    publish();
    return status::kNoErr;
}

bool MoviePlayer::removeInsert(void* userData) {
    const auto it = std::find_if(inserts_.begin(), inserts_.end(),
                                 [&](const TrackInsert& insert) { return insert.userData == userData; });
    if (it == inserts_.end())
        return false;
    const TrackInsert removed = *it;
    inserts_.erase(it);
    publish(); // after this no pass can reach the insert
    if (removed.finalize)
        removed.finalize(removed.userData);
    return true;
}

void MoviePlayer::setMetering(bool enabled) {
    metering_.store(enabled, std::memory_order_relaxed);
}

int32_t MoviePlayer::levels(float* averageDB, float* peakDB, int32_t channels) const {
    for (int32_t c = 0; c < channels && c < kMaxChannels; ++c) {
        averageDB[c] = 10.0f * std::log10(meanSquare_[size_t(c)].load(std::memory_order_relaxed));
        peakDB[c] = 20.0f * std::log10(peak_[size_t(c)].load(std::memory_order_relaxed));
    }
    return std::min(channels_, kMaxChannels);
}

int32_t MoviePlayer::allocateCallbackSlot() {
    for (int32_t i = 0; i < kMaxCallbacks; ++i)
        if (!callbacks_[size_t(i)].used) {
            callbacks_[size_t(i)].used = true;
            return i;
        }
    return -1;
}

void MoviePlayer::releaseCallbackSlot(int32_t slot) {
    disarmCallback(slot);
    callbacks_[size_t(slot)].used = false;
}

void MoviePlayer::armCallback(int32_t slot, int32_t callBack, uint32_t type, double seconds,
                              uint32_t armCount) {
    CallbackSlot& s = callbacks_[size_t(slot)];
    s.armed.store(0, std::memory_order_relaxed);
    s.callBack.store(callBack, std::memory_order_relaxed);
    s.type.store(type, std::memory_order_relaxed);
    s.seconds.store(seconds, std::memory_order_relaxed);
    s.armed.store(armCount, std::memory_order_release);
}

void MoviePlayer::disarmCallback(int32_t slot) {
    callbacks_[size_t(slot)].armed.store(0, std::memory_order_release);
}

} // namespace platform::media
