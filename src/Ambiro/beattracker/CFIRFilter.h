#pragma once
// The FIR filter that smooths the onset tracker's onset function.
#include <vector>

namespace OnsetTracking {

class CFIRFilter {
public:
    // Copies `taps` coefficients (the caller keeps its array); the state starts at 0.
    static int CreateInstance(CFIRFilter*& instance, const float* coefficients, int taps);
    static int DestroyInstance(CFIRFilter* instance);

    // Shifts `input` into the state (newest first, the oldest drops out) and returns
    // the sum of state[j] x coefficient[j].
    float Push(float input);

private:
    CFIRFilter(const float* coefficients, int taps);

    std::vector<float> state_;
    std::vector<float> coefficients_;
};

} // namespace OnsetTracking
