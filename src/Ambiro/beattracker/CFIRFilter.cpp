/*
 * Direct convolution over a short sliding history: creation checks the arguments and turns a
 * failed allocation into an error code, and each push then costs one pass over the taps.
 */
#include "Ambiro/beattracker/CFIRFilter.h"

#include "Ambiro/beattracker/BeatTrackerTypes.h"

#include <algorithm>
#include <new>

namespace OnsetTracking {

CFIRFilter::CFIRFilter(const float* coefficients, int taps)
    : state_(std::max(taps, 0), 0.0f), coefficients_(coefficients, coefficients + std::max(taps, 0)) {}

int CFIRFilter::CreateInstance(CFIRFilter*& instance, const float* coefficients, int taps) {
    instance = nullptr;
    if (taps < 0 || (taps > 0 && !coefficients))
        return kBeatErrorInvalidArgument;
    try {
        instance = new CFIRFilter(coefficients, taps);
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    return kBeatNoError;
}

int CFIRFilter::DestroyInstance(CFIRFilter* instance) {
    delete instance;
    return kBeatNoError;
}

float CFIRFilter::Push(float input) {
    // With 0 taps, end() - 1 below would step before the array.
    if (state_.empty())
        return 0.0f;
    // Copies from the back because the ranges overlap. Coefficients {0.5, 0.25} fed 4 and then 8
    // give 2, then 4 + 1 = 5.
    std::copy_backward(state_.begin(), state_.end() - 1, state_.end());
    state_[0] = input;
    float y = 0.0f;
    for (std::size_t j = 0; j < state_.size(); ++j)
        y += state_[j] * coefficients_[j];
    return y;
}

} // namespace OnsetTracking
