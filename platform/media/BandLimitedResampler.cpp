// Construction here; start and process are part of the render path (the audio thread's rules).
#include "media/BandLimitedResampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace platform::media {

namespace {

// The converter's delay at low frequencies, in frames made: its interpolator's and its last
// half-band filter's together, the same at every step (measured; the library reports none for
// this converter).
constexpr double kDelayFrames = 1.8634;
// Steps are given to the converter on this grid (2^-28 of a frame): every stage of it holds such
// a step exactly in its fixed-point clock, so the sum kept here is the converter's own.
constexpr double kStepGrid = 268435456.0;
constexpr double kMinStep = 1.0 / 1024;
// Where a new converter's clock stands after a first step of 1, in frames fed.
constexpr double kFirstFrameAt = 0.25;
// Frames made on silence in each stage before the audio thread uses it, at a step just under the
// stage's top (where its buffers hold the most): enough for each buffer to have reached the size
// it keeps (a buffer grows until it first moves its contents back to its start).
constexpr int32_t kPrimeFrames = 12288;
constexpr double kStageTopScale = 0.999;
// The slowest step a start walks at.
constexpr double kSlowestWalkStep = 0.5;
// Frames made on silence to move the converter by one stage: its fade, and the fade between its
// two half-band filters that follows.
constexpr int32_t kStageChangeFrames = 1024;

double OnGrid(double step) {
    return std::round(std::clamp(step, kMinStep, BandLimitedResampler::kMaxStep) * kStepGrid) / kStepGrid;
}

// The converter works a step in one of its stages: steps up to 1, then each octave up to its
// largest. A step that moves to another stage fades between the two over 512 frames.
int32_t Stage(double step) {
    int32_t stage = -1;
    for (double top = 1; top < step; top *= 2)
        ++stage;
    return stage;
}

// A step on the border of two stages is held in whichever the converter came from.
bool OnStageBorder(double step) {
    return step >= 1 && std::exp2(std::round(std::log2(step))) == step;
}

} // namespace

namespace {

// Converters of players that are gone, kept for the next ones as they stand: making and priming
// one takes about 15 ms of processor time, and a deck's track makes six (its movie and its cue's).
struct Spare {
    soxr* converter;
    double step, at;
    int64_t fed;
};
constexpr size_t kMaxSpares = 32;

struct Spares {
    std::mutex mutex;
    std::vector<Spare> kept;
};

Spares& TheSpares() {
    static auto* spares = new Spares; // kept to the end: players may outlive static objects
    return *spares;
}

} // namespace

BandLimitedResampler::BandLimitedResampler() {
    {
        Spares& spares = TheSpares();
        const std::lock_guard<std::mutex> lock(spares.mutex);
        if (!spares.kept.empty()) {
            const Spare spare = spares.kept.back();
            spares.kept.pop_back();
            converter_ = spare.converter;
            step_ = spare.step;
            at_ = spare.at;
            fed_ = spare.fed;
            soxr_set_input_fn(converter_, &BandLimitedResampler::supply, this, kPullFrames);
            return;
        }
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    // A variable-rate converter is made for its largest ratio.
    converter_ = soxr_create(kMaxStep, 1, kChannels, &error, &io, &quality, &runtime);
    if (!converter_ || error)
        throw std::bad_alloc();
    prime();
}

BandLimitedResampler::~BandLimitedResampler() {
    Spares& spares = TheSpares();
    const std::lock_guard<std::mutex> lock(spares.mutex);
    if (spares.kept.size() < kMaxSpares) {
        if (spares.kept.capacity() == 0)
            spares.kept.reserve(kMaxSpares);
        spares.kept.push_back(Spare{converter_, step_, at_, fed_});
        return;
    }
    soxr_delete(converter_);
}

void BandLimitedResampler::prime() {
    // Its buffers grow as it first needs them (and its reset frees them): it runs on silence in
    // every stage, from the top down, until they have grown to what a pass and a start need.
    soxr_set_input_fn(converter_, &BandLimitedResampler::supply, this, kPullFrames);
    // Its first step sets its clock: half a step of its first stage past the first frame fed.
    setStep(1);
    at_ = kFirstFrameAt;
    for (double top = kMaxStep; top >= 1; top /= 2) {
        setStep(top * kStageTopScale);
        make(nullptr, kPrimeFrames);
    }
    setStep(1);
    make(nullptr, 4096);
}

size_t BandLimitedResampler::supply(void* self, const void** data, size_t frames) {
    auto& r = *static_cast<BandLimitedResampler*>(self);
    frames = std::min<size_t>(frames, kPullFrames);
    std::array<float*, kMaxSourceChannels> planes{};
    for (int32_t c = 0; c < kMaxSourceChannels; ++c)
        planes[size_t(c)] = r.pulled_.data() + size_t(c) * kPullFrames;
    if (r.pull_ && r.channels_ > 0)
        r.pull_(r.source_, planes.data(), int32_t(frames));
    else // no stream (priming, or a move between stages): silence
        std::fill(r.pulled_.begin(), r.pulled_.end(), 0.0f);
    if (r.channels_ < 2) // one channel converted alone: both planes read it
        planes[1] = planes[0];
    static_assert(kChannels == 2);
    r.givenPlanes_ = {planes[0], planes[1]};
    *data = r.givenPlanes_.data();
    r.fed_ += int64_t(frames);
    return frames;
}

void BandLimitedResampler::setStep(double step) noexcept {
    const double onGrid = OnGrid(step);
    if (onGrid == step_)
        return;
    step_ = onGrid;
    // Set outright (no slew): the step holds from the next frame made.
    soxr_set_io_ratio(converter_, step_, 0);
}

int32_t BandLimitedResampler::make(float* const* out, int32_t frames) noexcept {
    // Made interleaved: the library's pull loop moves a split output's plane pointers wrongly.
    int32_t done = 0;
    while (done < frames) {
        const int32_t count = std::min(frames - done, kMakeFrames);
        const auto got = int32_t(soxr_output(converter_, made_.data(), size_t(count)));
        if (got <= 0)
            break;
        if (out)
            for (int32_t c = 0; c < kChannels; ++c)
                for (int32_t i = 0; i < got; ++i)
                    out[c][done + i] = made_[size_t(kChannels * i + c)];
        at_ += step_ * got;
        done += got;
    }
    return done;
}

void BandLimitedResampler::start(Pull pull, void* source, int32_t channels, double position,
                                 double step) noexcept {
    const double target = OnGrid(step);
    // A step of another stage: the converter moves there on silence first. Each stage it moves
    // fades over 512 frames into the next one, whose filters start from silence, and the
    // new stream must fill them before its first frame is made.
    const int32_t stages = std::abs(Stage(target) - Stage(step_));
    if (target != step_ && (stages > 0 || OnStageBorder(step_))) {
        pull_ = nullptr;
        setStep(target);
        make(nullptr, kStageChangeFrames * std::max(stages, 1));
    }
    // The new stream's frames follow what the converter was fed: its first is frame fed_.
    pull_ = pull;
    source_ = source;
    channels_ = std::clamp(channels, 0, kMaxSourceChannels);
    // Where the converter's filters must stand for the next frame to be the stream at the
    // position: its delay ahead of it. It gets there by a walk at a step of the same stage,
    // then kSettleFrames at the step itself, so that its half-band filter has settled to it.
    const double walk = double(fed_) + position + kDelayFrames * target - kSettleFrames * target - at_;
    // The walk's step is the nearest to the step itself that lands there in whole frames, and
    // of its stage, so that the converter settles from the one to the other within the frames
    // at the step; for a slow step, near kSlowestWalkStep instead (its stage takes every step up
    // to 1), so that a walk never makes more frames than a walk at normal speed.
    const double near = std::max(target, kSlowestWalkStep);
    auto walkFrames = int32_t(std::max(1.0, std::floor(walk / near)));
    if (Stage(walk / walkFrames) != Stage(target))
        walkFrames = int32_t(std::ceil(walk / near));
    setStep(walk / walkFrames);
    make(nullptr, walkFrames);
    setStep(target);
    make(nullptr, kSettleFrames);
}

void BandLimitedResampler::process(double step, float* const* out, int32_t frames) noexcept {
    setStep(step);
    const int32_t planes = std::min(channels_, kChannels);
    int32_t done = 0;
    if (planes == kChannels) {
        done = make(out, frames);
    } else { // one plane or none: the converter's two planes are made, the one asked kept
        while (done < frames) {
            const int32_t count = std::min(frames - done, kMakeFrames);
            std::array<float, kMakeFrames> right{};
            float* into[kChannels] = {planes > 0 ? out[0] + done : right.data(), right.data()};
            const int32_t got = make(into, count);
            done += got;
            if (got < count)
                break;
        }
    }
    for (int32_t c = 0; c < channels_; ++c) // a converter in error, and channels past two
        std::fill(out[c] + (c < planes ? done : 0), out[c] + frames, 0.0f);
}

} // namespace platform::media
