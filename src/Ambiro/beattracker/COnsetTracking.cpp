#include "Ambiro/beattracker/COnsetTracking.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kMinSampleRate = 11025;
constexpr float kPi = 3.1415927f;
constexpr float kRiseFactor = 0.7f;
constexpr float kLevelFactor = 0.8f;
constexpr float kThresholdFactor = 1.28f;
constexpr int kInitialMarkRoom = 8192;
constexpr int kAdaptationMs = 6000;

// sin^2((j + 1) pi / (n + 1)), single precision.
float RaisedSine(int j, int n) {
    const float s = std::sin(float(j + 1) * kPi / float(n + 1));
    return s * s;
}

template <typename T>
void ShiftInNewest(std::vector<T>& oldestFirst, T newest) {
    std::copy(oldestFirst.begin() + 1, oldestFirst.end(), oldestFirst.begin());
    oldestFirst.back() = newest;
}

// Each channel is scaled (divided by the channel count) before it is added to the running
// sum, which starts at 0, as the mean is defined here.
template <typename Scale>
void Mix(const float* const* channels, int numChannels, int offset, int numSamples, float* out, Scale scale) {
    float* __restrict mix = out;
    const float* __restrict first = channels[0] + offset;
    for (int i = 0; i < numSamples; ++i)
        mix[i] = 0.0f + scale(first[i]);
    for (int c = 1; c < numChannels; ++c) {
        const float* __restrict source = channels[c] + offset;
        for (int i = 0; i < numSamples; ++i)
            mix[i] += scale(source[i]);
    }
}

} // namespace

COnsetTracking::Sizes COnsetTracking::SizesFor(int sampleRate) {
    // 64-bit products: a high rate must not overflow the intermediate values.
    const int64_t r = sampleRate;
    Sizes s{};
    s.frameSize = sampleRate <= 48000 ? 2048 : 4096;
    s.filterTaps = int(r * 96 / 256000);
    s.averaging = int(r * 384 / 256000 + 1);
    s.lookAhead = s.averaging >> 1;
    s.masking = int(r * 120 / 256000);
    s.markOffset = int(r * 11 / 1000);
    s.mergeDistance = int(r / 20);
    s.riseSpan = s.mergeDistance / kHop;
    s.levelHistory = s.riseSpan + s.lookAhead;
    s.adaptationSamples = int(r * kAdaptationMs / 1000);
    return s;
}

COnsetTracking::COnsetTracking(int sampleRate, int numChannels)
    : sizes_(SizesFor(sampleRate)), numChannels_(numChannels), sampleRate_(float(sampleRate)),
      levelHistory_(sizes_.levelHistory, 0.0f), marks_(std::make_unique<COnsetMarks>()),
      maskingWindow_(sizes_.masking, 1.0f), onsetHistory_(sizes_.averaging, 0.0f),
      inverseAveraging_(1.0f / float(sizes_.averaging)), distance_(sizes_.frameSize),
      filter_(nullptr, &OnsetTracking::CFIRFilter::DestroyInstance),
      input_(kHistory + sizes_.frameSize + kMaxBlock) {
    std::vector<float> taps(sizes_.filterTaps);
    for (int j = 0; j < sizes_.filterTaps; ++j)
        taps[j] = RaisedSine(j, sizes_.filterTaps);
    OnsetTracking::CFIRFilter* filter = nullptr;
    if (OnsetTracking::CFIRFilter::CreateInstance(filter, taps.data(), sizes_.filterTaps) != kBeatNoError)
        throw std::bad_alloc();
    filter_.reset(filter);
    // Full weight for the first half of the masking window, then a falling raised sine.
    for (int j = sizes_.masking / 2; j < sizes_.masking; ++j)
        maskingWindow_[j] = RaisedSine(j, sizes_.masking);
    if (marks_->GenerateInitialBuffers(kInitialMarkRoom) != kBeatNoError)
        throw std::bad_alloc();
}

COnsetTracking::~COnsetTracking() = default;

int COnsetTracking::CreateInstance(COnsetTracking*& instance, int sampleRate, int numChannels) {
    instance = nullptr;
    if (sampleRate < kMinSampleRate)
        return kBeatErrorSampleRate;
    if (numChannels < 1)
        return kBeatErrorChannels;
    try {
        instance = new COnsetTracking(sampleRate, numChannels);
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    return kBeatNoError;
}

int COnsetTracking::DestroyInstance(COnsetTracking*& instance) {
    if (!instance)
        return kBeatErrorInvalidArgument;
    delete instance;
    instance = nullptr;
    return kBeatNoError;
}

stBeatInfoEntry* COnsetTracking::GetMarkBuffer() {
    stBeatInfoEntry* entries = nullptr;
    marks_->GetMarkBuffer(entries);
    return entries;
}

void COnsetTracking::MixToMono(const float* const* channels, int numChannels, int offset, int numSamples,
                               float* out) {
    const float count = float(numChannels);
    // Dividing by a power of two is multiplying by its reciprocal, which is then exact: the
    // same mix for a fraction of the work.
    if ((numChannels & (numChannels - 1)) == 0)
        Mix(channels, numChannels, offset, numSamples, out, [r = 1.0f / count](float x) { return x * r; });
    else
        Mix(channels, numChannels, offset, numSamples, out, [count](float x) { return x / count; });
}

void COnsetTracking::Append(const float* const* channels, int offset, int numSamples) {
    // Move what is waiting, with the history before it, to the front once per block rather
    // than once per frame.
    float* in = input_.data();
    const int history = std::min(inputStart_, kHistory);
    std::copy_n(in + inputStart_ - history, history + inputFill_, in);
    inputStart_ = history;
    float* out = in + inputStart_ + inputFill_;
    inputFill_ += numSamples;
    if (channels)
        MixToMono(channels, numChannels_, offset, numSamples, out);
    else
        std::fill_n(out, numSamples, 0.0f);
    // The first samples after a skip only go before the next frame, as its history.
    const int resumed = std::min(pendingHistory_, numSamples);
    inputStart_ += resumed;
    inputFill_ -= resumed;
    pendingHistory_ -= resumed;
}

int COnsetTracking::SkipFromSource(int endFrame) {
    float distance = 0.0f;
    float level = 0.0f;
    int taken = 0;
    for (; source_ && frameCount_ < endFrame && source_->Distance(frameCount_, &distance, &level); ++taken)
        AdvanceFrame(level, distance);
    if (taken == 0)
        return -1;
    pendingHistory_ = frameCount_ * kHop - ResumeSample(frameCount_);
    inputStart_ = 0;
    inputFill_ = 0;
    return frameCount_;
}

int COnsetTracking::Process(const float* const* channels, int numSamples) {
    if (numSamples < 0)
        return kBeatErrorInvalidArgument;
    int offset = 0;
    do {
        const int part = std::min(numSamples - offset, kMaxBlock);
        if (channels && part > 0)
            Append(channels, offset, part);
        while (inputFill_ >= sizes_.frameSize)
            ProcessFrame(true);
        offset += part;
    } while (offset < numSamples);
    return kBeatNoError;
}

void COnsetTracking::ProcessFrame(bool fedAudio) {
    const int index = frameCount_;
    const float* frame = input_.data() + inputStart_;
    float d = 0.0f;
    float sourceLevel = 0.0f; // the same as the one measured here
    if (!(fedAudio && source_ && source_->Distance(index, &d, &sourceLevel)))
        d = MeasureDistance(index, frame);
    AdvanceFrame(dsp::Max(frame, kHop, 0.0f), d);
    inputStart_ += kHop;
    inputFill_ -= kHop;
}

void COnsetTracking::AdvanceFrame(float level, float d) {
    ++frameCount_;
    ShiftInNewest(levelHistory_, level);
    if (samplesSinceAdaptation_ > sizes_.adaptationSamples) {
        // Forget old statistics: keep their means with the weight of one onset.
        if (acceptedRiseCount_ != 0.0f) {
            acceptedRiseSum_ /= acceptedRiseCount_;
            acceptedRiseCount_ = 1.0f;
        }
        if (rejectedRiseCount_ != 0.0f) {
            rejectedRiseSum_ /= rejectedRiseCount_;
            rejectedRiseCount_ = 1.0f;
        }
        samplesSinceAdaptation_ = 0;
    }

    float onsetSum = 0.0f;
    const float y = filter_->Push(d);
    runningMean_ = runningMean_ - inverseAveraging_ * onsetHistory_.front();
    runningMean_ = runningMean_ + y * inverseAveraging_;
    ShiftInNewest(onsetHistory_, y);
    const float score = Peakpicking();
    if (score != 0.0f)
        onsetSum += score;

    if (frameCount_ > sizes_.lookAhead && onsetSum != 0.0f && candidateStrength_ > 0.01f) {
        marks_->AddMark(candidatePosition_, onsetSum);
        lastMarkStrength_ = candidateStrength_;
    }
    samplesSinceAdaptation_ += kHop;
}

float COnsetTracking::MeasureDistance(int index, const float* frame) {
    if (index != measuredNext_) {
        // The frames before came from the source: measure them again from the history,
        // as from the start (silent spectra before the first frame).
        distance_.Reset();
        for (int before = std::min(index, 2); before > 0; --before)
            distance_.Next(frame - before * kHop);
    }
    measuredNext_ = index + 1;
    return distance_.Next(frame);
}

float COnsetTracking::Peakpicking() {
    const int centre = sizes_.lookAhead;
    const float v = onsetHistory_[centre];
    const float older = onsetHistory_[centre - 1];
    const float newer = onsetHistory_[centre + 1];
    if (v < older && v < newer)
        lastMinimum_ = v;
    if (!(v > older && v > newer))
        return 0.0f;

    const float threshold = kThresholdFactor * runningMean_;
    const float rise = v - lastMinimum_;
    const float q = threshold != 0.0f ? v / threshold : 0.0f;
    const float rejectedMean = rejectedRiseCount_ != 0.0f ? rejectedRiseSum_ / rejectedRiseCount_ : 0.0f;
    const float acceptedMean = acceptedRiseCount_ != 0.0f ? acceptedRiseSum_ / acceptedRiseCount_ : 0.0f;

    // The largest level rise over the E frames that end L/2 frames before this one.
    float strength = 0.0f;
    for (int i = 1; i < sizes_.riseSpan; ++i)
        strength = std::max(strength, levelHistory_[i] - levelHistory_[i - 1]);
    candidateStrength_ = strength;
    candidatePosition_ = (frameCount_ - sizes_.lookAhead) * kHop - sizes_.markOffset;

    const float relativeLevel =
        (v != 0.0f ? lastOnsetValue_ / v : 0.0f) * (candidateStrength_ / lastMarkStrength_);
    const bool accept = (v > threshold && rise > rejectedMean && relativeLevel < 4.0f) ||
                        (q > kLevelFactor && rise > kRiseFactor * acceptedMean);
    if (!accept) {
        rejectedRiseSum_ += rise;
        rejectedRiseCount_ += 1.0f;
        return 0.0f;
    }

    const float score = (kLevelFactor * rise + v) * 0.5f;
    const int frameIndex = candidatePosition_ / kHop;
    const int distance = frameIndex - lastOnsetFrame_;
    // A weaker onset soon after an accepted one is masked by it.
    if (distance >= 1 && distance <= sizes_.masking && maskingWindow_[distance - 1] * lastScore_ > score)
        return 0.0f;

    lastScore_ = score;
    lastOnsetFrame_ = frameIndex;
    lastOnsetValue_ = v;
    if (q > 1.0f) {
        acceptedRiseSum_ += rise;
        acceptedRiseCount_ += 1.0f;
    }
    return score;
}

int COnsetTracking::FinishProcessing() {
    const int target = frameCount_ + sizes_.lookAhead;
    while (frameCount_ < target) {
        Append(nullptr, 0, sizes_.frameSize + kHop); // silence
        while (inputFill_ >= sizes_.frameSize)
            ProcessFrame(false);
    }
    ClusterMarks(*marks_, sizes_.mergeDistance);
    return kBeatNoError;
}

void COnsetTracking::ClusterMarks(CBeatMarks& marks, int mergeDistance) {
    const int n = marks.GetNumOfMarks();
    // With no mark there is nothing to cluster (and no head to write to).
    if (n == 0)
        return;
    int remaining = n;
    int clusters = 0;
    float largest = 0.0f;
    int head = 0;
    auto absorb = [&](int i, float& e) {
        e += marks.GetTransitionEnergy(i);
        marks.SetTransitionEnergy(i, 0.0f);
        --remaining;
    };
    // Heads are taken strongest first, the earlier of equals first. A mark is taken as it was
    // found or not at all: absorbing sets it to 0 and heading to minus its cluster's energy, so
    // the first untouched one of this order is the strongest left. An hour holds tens of
    // thousands of marks: one sort, where a scan for each head took about half a second.
    std::vector<int> strongestFirst;
    strongestFirst.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        if (marks.GetTransitionEnergy(i) > 0.0f)
            strongestFirst.push_back(i);
    std::stable_sort(strongestFirst.begin(), strongestFirst.end(), [&marks](int a, int b) {
        return marks.GetTransitionEnergy(a) > marks.GetTransitionEnergy(b);
    });
    size_t next = 0;
    do {
        while (next < strongestFirst.size() && !(marks.GetTransitionEnergy(strongestFirst[next]) > 0.0f))
            ++next;
        // With no positive mark left the last head is taken again, with no energy.
        float e = 0.0f;
        if (next < strongestFirst.size()) {
            head = strongestFirst[next];
            e = marks.GetTransitionEnergy(head);
        }
        const int headPosition = marks.GetMark(head);
        for (int i = head - 1; i >= 0 && headPosition - marks.GetMark(i) < mergeDistance; --i)
            absorb(i, e);
        for (int i = head + 1; i < n && marks.GetMark(i) - headPosition < mergeDistance; ++i)
            absorb(i, e);
        largest = std::max(largest, e);
        marks.SetTransitionEnergy(head, -e);
        ++clusters;
        --remaining;
    } while (remaining > 0);

    std::vector<stBeatInfoEntry> heads;
    heads.reserve(clusters);
    for (int i = 0; i < n; ++i) {
        const float e = marks.GetTransitionEnergy(i);
        if (e < 0.0f)
            heads.push_back({marks.GetMark(i), 1.0f - std::exp(3.0f * e / largest), 0.0f, 0.0f});
    }
    marks.Reset();
    for (const auto& mark : heads)
        marks.AddMark(mark.position, mark.transitionEnergy);
}
