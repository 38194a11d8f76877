#include "Ambiro/beattracker/COnsetDistance.h"

#include "dsp/VectorOps.h"

#include <utility>

COnsetDistance::COnsetDistance(int frameSize)
    : fft_(frameSize, dsp::WindowType::BlackmanSymmetric), older_(frameSize), previous_(frameSize),
      current_(frameSize) {}

float COnsetDistance::Next(const float* frame) {
    const int n = fft_.size();
    const float mean = dsp::Sum(frame, n) / float(n);
    fft_.magnitudes(frame, current_.data(), mean);
    // A bin rises when both this frame and the one before exceed the bin and its
    // neighbours two frames back.
    const float distance = dsp::RiseSum(older_.data(), previous_.data(), current_.data(), n / 2);
    std::swap(older_, previous_);   // older takes previous's array
    std::swap(previous_, current_); // previous takes current's, current gets older's old one
    return distance;
}

void COnsetDistance::Reset() {
    older_.zero();
    previous_.zero();
    current_.zero();
}
