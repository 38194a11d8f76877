#pragma once
// Onset distances worked out elsewhere (ahead, on another thread) for frames of the audio
// the onset tracker is fed. Frame f starts f x COnsetTracking::kHop samples after the first
// sample fed; its distance must be the one COnsetDistance gives over the mono mix
// (COnsetTracking::MixToMono) of frames f - 2, f - 1 and f.
class COnsetDistanceSource {
public:
    virtual ~COnsetDistanceSource() = default;
    // The distance of frame `frame` in *distance and true; false when the source does not
    // have it and never will. May wait until it has it.
    virtual bool Distance(int frame, float* distance) = 0;
};
