#include "Ambiro/beattracker/COnsetTracking.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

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
      inverseAveraging_(1.0f / float(sizes_.averaging)),
      fft_(sizes_.frameSize, dsp::WindowType::BlackmanSymmetric),
      filter_(nullptr, &OnsetTracking::CFIRFilter::DestroyInstance), spectrumA_(sizes_.frameSize),
      spectrumB_(sizes_.frameSize), spectrumC_(sizes_.frameSize), input_(sizes_.frameSize + kMaxBlock) {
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

void COnsetTracking::Append(const float* const* channels, int offset, int numSamples) {
    // Move what is waiting to the front once per block rather than once per frame.
    float* in = input_.data();
    std::copy_n(in + inputStart_, inputFill_, in);
    inputStart_ = 0;
    float* __restrict out = in + inputFill_;
    inputFill_ += numSamples;
    if (!channels) {
        std::fill_n(out, numSamples, 0.0f);
        return;
    }
    // Each channel is divided before it is added to the running sum, which starts at 0,
    // as the mean is defined here.
    const float channelCount = float(numChannels_);
    const float* __restrict first = channels[0] + offset;
    for (int i = 0; i < numSamples; ++i)
        out[i] = 0.0f + first[i] / channelCount;
    for (int c = 1; c < numChannels_; ++c) {
        const float* __restrict source = channels[c] + offset;
        for (int i = 0; i < numSamples; ++i)
            out[i] += source[i] / channelCount;
    }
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
            ProcessFrame();
        offset += part;
    } while (offset < numSamples);
    return kBeatNoError;
}

void COnsetTracking::ProcessFrame() {
    const int n = sizes_.frameSize;
    ++frameCount_;
    const float* frame = input_.data() + inputStart_;

    const float level = dsp::Max(frame, kHop, 0.0f);
    const float mean = dsp::Sum(frame, n) / float(n);
    ShiftInNewest(levelHistory_, level);
    fft_.magnitudes(frame, spectrumC_.data(), mean);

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
    const float d = GetGotoDistance(0, n / 2 - 1);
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

    std::swap(spectrumA_, spectrumB_); // A takes B's array
    std::swap(spectrumB_, spectrumC_); // B takes C's, C gets A's old one
    inputStart_ += kHop;
    inputFill_ -= kHop;
    samplesSinceAdaptation_ += kHop;
}

float COnsetTracking::GetGotoDistance(int lowBin, int highBin) {
    // A bin rises when both this frame and the one before exceed the bin and its
    // neighbours two frames back; the neighbours stay within lowBin .. highBin.
    return dsp::RiseSum(spectrumA_.data() + lowBin, spectrumB_.data() + lowBin, spectrumC_.data() + lowBin,
                        highBin - lowBin + 1);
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
            ProcessFrame();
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
    do {
        float e = 0.0f;
        for (int i = 0; i < n; ++i)
            if (marks.GetTransitionEnergy(i) > e) {
                e = marks.GetTransitionEnergy(i);
                head = i;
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
