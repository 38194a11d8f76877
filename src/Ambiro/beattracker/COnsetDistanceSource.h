#pragma once
// Onset distances and levels worked out elsewhere (ahead, on other threads) for frames of
// the audio the onset tracker is fed. Frame f starts f x COnsetTracking::kHop samples after
// the first sample fed; its distance must be the one COnsetDistance gives over the mono mix
// (COnsetTracking::MixToMono) of frames f - 2, f - 1 and f, and its level the largest of 0
// and the first kHop samples of that mix from the frame's start.
class COnsetDistanceSource {
public:
    virtual ~COnsetDistanceSource() = default;
    // The distance and level of frame `frame` in *distance and *level and true; false when
    // the source does not have them and never will. May wait until it has them.
    virtual bool Distance(int frame, float* distance, float* level) = 0;
};
